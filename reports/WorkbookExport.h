#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QProgressDialog;
class QWidget;
class ReportActivity;
namespace grid {
class GridWidget;
class XlsxError;
} // namespace grid

// Why a workbook could not be written, as the export's message words it after the file name.
QString workbookFailureReason(const grid::XlsxError& error);

// A report's workbook written in the background: a snapshot of the grid as shown at the press
// (columns, filter, sorting, groups) goes to a temporary file on a worker thread, with a progress
// dialog over the window (rows written of the total, Cancel). Only a complete workbook replaces
// the target; a cancel removes the temporary file and leaves everything else as it was.
// Closing the window while a workbook is being written asks whether to finish it (the window
// closes once it is in place) or to stop it.
class WorkbookExport : public QObject {
    Q_OBJECT
public:
    WorkbookExport(QWidget* window, ReportActivity* activity);
    ~WorkbookExport() override;

    // Starts writing the grid's view to target; written() runs once the workbook is in place.
    // A target that may not be replaced is refused at once (platform::FileError, the message an
    // export shows); later failures are shown by the top-level error display.
    void start(const grid::GridWidget& grid, const QString& target, std::function<void()> written);
    void cancel();
    bool isRunning() const { return m_run != nullptr; }
    // Nothing left to wait for: no export running, its outcome shown, and no worker of a
    // stopped export still busy with its temporary file.
    bool isSettled() const { return !m_run && !m_showingOutcome && m_workers == 0; }
    // Runs then (at once when settled already).
    void whenSettled(std::function<void()> then);
    QProgressDialog* progressDialog() const { return m_dialog; }

    struct Control;
    struct Outcome;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows(int rows);
    void finish();
    void endRun();
    void workerReleased();
    void notifyIfSettled();

    QWidget* m_window;
    ReportActivity* m_activity;
    QProgressDialog* m_dialog = nullptr;
    QFutureWatcher<std::shared_ptr<Outcome>>* m_run = nullptr;
    std::shared_ptr<Control> m_control;
    std::function<void()> m_written;
    qint64 m_total = 0;
    int m_workers = 0; // worker threads not yet ended, a stopped export's included
    bool m_showingOutcome = false;
    std::vector<std::function<void()>> m_whenSettled;
};
