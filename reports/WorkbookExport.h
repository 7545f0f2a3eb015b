#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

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
    QProgressDialog* progressDialog() const { return m_dialog; }

    struct Control;
    struct Outcome;

private:
    void showRows(int rows);
    void finish();
    void endRun();

    QWidget* m_window;
    ReportActivity* m_activity;
    QProgressDialog* m_dialog = nullptr;
    QFutureWatcher<std::shared_ptr<Outcome>>* m_run = nullptr;
    std::shared_ptr<Control> m_control;
    std::function<void()> m_written;
    qint64 m_total = 0;
};
