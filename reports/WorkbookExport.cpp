#include "reports/WorkbookExport.h"

#include "grid/style/GridStyleSheet.h"
#include "grid/view/GridWidget.h"
#include "grid/xlsx/XlsxWriter.h"
#include "platform/AtomicFile.h"
#include "platform/ErrorDisplay.h"
#include "reports/ReportActivity.h"
#include "reports/UnfinishedExport.h"
#include "work/WorkThreads.h"

#include <QEvent>
#include <QLocale>
#include <QProgressDialog>
#include <QPromise>
#include <QtConcurrent>

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>

// Shared by the window and the worker. The mutex orders a cancel against the rename that puts the
// workbook in place: either the cancel comes first and nothing is replaced, or the workbook is
// already in place and the export counts as done.
struct WorkbookExport::Control {
    std::mutex mutex;
    bool cancelled = false;
    bool committed = false;

    bool stopRequested()
    {
        const std::lock_guard lock(mutex);
        return cancelled;
    }
};

// The worker's answer: nothing for a complete workbook, else the message to show.
struct WorkbookExport::Outcome {
    std::optional<QString> failure;
};

namespace {

using Control = WorkbookExport::Control;
using Outcome = WorkbookExport::Outcome;

// The workbook's group rows take the fill the grid shows them in (the report grids' sheet).
std::optional<std::uint32_t> groupFill(const grid::GridStyleSheet& sheet)
{
    const std::optional<QColor> background = sheet.style(grid::GridElement::Group).background;
    if (!background)
        return std::nullopt;
    return background->rgb() & 0xFFFFFFu;
}

int progressValue(std::int64_t rows)
{
    return static_cast<int>(std::min<std::int64_t>(rows, std::numeric_limits<int>::max() - 1));
}

// The progress value that says the rows are all written and the file is being packed.
int packingStep(std::int64_t rows)
{
    return progressValue(rows) + 1;
}

// Runs on the worker: the snapshot to the temporary file, then the rename over the target unless
// the export was cancelled meanwhile. The writer's destructor removes the temporary file of any
// export that does not end in place, on this thread.
void writeWorkbook(QPromise<std::shared_ptr<Outcome>>& promise,
                   const std::shared_ptr<const grid::XlsxSnapshot>& sheet,
                   const std::shared_ptr<platform::AtomicFileWriter>& writer,
                   const std::shared_ptr<Control>& control)
{
    auto outcome = std::make_shared<Outcome>();
    grid::XlsxProgress progress;
    progress.stop = [&control] { return control->stopRequested(); };
    progress.rowsWritten = [&promise](std::int64_t rows) {
        promise.setProgressValue(progressValue(rows));
    };
    // One step past the rows: Qt never drops a report of the range's maximum, which a last row
    // count, coming close after the one before, may be.
    progress.packing = [&promise, &sheet] {
        promise.setProgressValue(packingStep(sheet->rowCount()));
    };
    try {
        grid::writeXlsx(*sheet, writer->temporaryPath(), progress);
        const std::lock_guard lock(control->mutex);
        if (control->cancelled)
            return;
        writer->commit();
        control->committed = true;
    } catch (const grid::XlsxCancelled&) {
        return;
    } catch (const platform::FileError& error) {
        outcome->failure = QString::fromUtf8(error.what());
    } catch (const grid::XlsxError& error) {
        outcome->failure =
            platform::fileCreationMessage(writer->targetPath(), workbookFailureReason(error));
    } catch (const std::exception& error) {
        outcome->failure =
            platform::fileCreationMessage(writer->targetPath(), QString::fromUtf8(error.what()));
    }
    promise.addResult(std::move(outcome));
}

} // namespace

QString workbookFailureReason(const grid::XlsxError& error)
{
    switch (error.kind()) {
    case grid::XlsxFailure::TooManyRows:
        return QStringLiteral("Prea multe randuri pentru o foaie Excel: %1 (cel mult %2)")
            .arg(error.count())
            .arg(error.limit());
    case grid::XlsxFailure::TooManyColumns:
        return QStringLiteral("Prea multe coloane pentru o foaie Excel");
    case grid::XlsxFailure::Library:
        break;
    }
    return QString::fromUtf8(error.what()); // the library's own description
}

WorkbookExport::WorkbookExport(QWidget* window, ReportActivity* activity)
    : QObject(window),
      m_window(window),
      m_activity(activity)
{
    setObjectName(QStringLiteral("workbookExport"));
    // Installed after the window's activity, so this filter sees a close first.
    window->installEventFilter(this);
}

WorkbookExport::~WorkbookExport()
{
    // An export nobody waits for any more is dropped; its worker removes the temporary file.
    if (m_control) {
        const std::lock_guard lock(m_control->mutex);
        m_control->cancelled = true;
    }
}

void WorkbookExport::start(const grid::GridWidget& grid, const QString& target,
                           std::function<void()> written)
{
    if (m_run)
        return;
    auto writer = std::make_shared<platform::AtomicFileWriter>(target);
    grid::XlsxSnapshot snapshot = grid::snapshotForXlsx(grid.engine());
    snapshot.groupFill = groupFill(grid.gridStyleSheet());
    auto sheet = std::make_shared<const grid::XlsxSnapshot>(std::move(snapshot));
    if (!m_activity->begin([this] { cancel(); }))
        return;
    m_total = sheet->rowCount();
    m_written = std::move(written);
    m_control = std::make_shared<Control>();

    m_dialog = new QProgressDialog(m_window);
    m_dialog->setObjectName(QStringLiteral("exportProgress"));
    m_dialog->setWindowTitle(QStringLiteral("Export Excel"));
    m_dialog->setAccessibleName(QStringLiteral("Export Excel"));
    m_dialog->setCancelButtonText(QStringLiteral("Anulare"));
    m_dialog->setRange(0, progressValue(std::max<qint64>(m_total, 1)));
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    showRows(0);
    connect(m_dialog, &QProgressDialog::canceled, this, &WorkbookExport::cancel);
    m_dialog->show();

    m_run = new QFutureWatcher<std::shared_ptr<Outcome>>(this);
    ++m_workers;
    connect(m_run, &QFutureWatcherBase::progressValueChanged, this, &WorkbookExport::showRows);
    connect(m_run, &QFutureWatcherBase::finished, this, &WorkbookExport::finish);
    const std::shared_ptr<Control> control = m_control;
    // Writing a workbook is computation and files: see work/WorkThreads.h.
    m_run->setFuture(QtConcurrent::run(
        &work::computations(),
        [sheet, writer, control](QPromise<std::shared_ptr<Outcome>>& promise) {
            promise.setProgressRange(0, packingStep(sheet->rowCount()));
            writeWorkbook(promise, sheet, writer, control);
        }));
}

void WorkbookExport::showRows(int rows)
{
    if (!m_dialog)
        return;
    const QLocale locale;
    const bool packing = rows >= packingStep(m_total);
    QString text =
        QStringLiteral("Randuri scrise: %1 din %2")
            .arg(locale.toString(packing ? m_total : qint64(rows)), locale.toString(m_total));
    if (packing) {
        // The rows are all in; packing the file takes a while more and tells no progress: the
        // bar turns into a busy one, so that it is not seen stuck just short of its end.
        text += QStringLiteral("\nSe salveaza fisierul...");
        m_dialog->setRange(0, 0);
    } else {
        m_dialog->setValue(std::min(rows, m_dialog->maximum()));
    }
    m_dialog->setLabelText(text);
    m_dialog->setAccessibleDescription(text);
}

void WorkbookExport::cancel()
{
    if (!m_run)
        return;
    {
        const std::lock_guard lock(m_control->mutex);
        // Too late: the workbook is in place, and its result is on its way.
        if (m_control->committed)
            return;
        m_control->cancelled = true;
    }
    // The window is free at once; the worker still removes its temporary file (at once between
    // rows, after the packing when that has begun), and whoever waits to end the program waits
    // for that too.
    QFutureWatcher<std::shared_ptr<Outcome>>* run = std::exchange(m_run, nullptr);
    run->disconnect(this);
    connect(run, &QFutureWatcherBase::finished, this, [this, run] {
        run->deleteLater();
        workerReleased();
    });
    endRun();
}

void WorkbookExport::finish()
{
    QFutureWatcher<std::shared_ptr<Outcome>>* run = std::exchange(m_run, nullptr);
    run->deleteLater();
    --m_workers;
    const std::shared_ptr<Outcome> outcome =
        run->future().resultCount() > 0 ? run->future().result() : nullptr;
    const std::function<void()> written = std::move(m_written);
    endRun();
    // Whoever waits for the export (a window or the program closing) goes on once the outcome
    // has been shown, not under the error box.
    m_showingOutcome = true;
    if (outcome && outcome->failure) // without an answer nothing was put in place
        platform::showError(*outcome->failure);
    else if (outcome && written)
        written();
    m_showingOutcome = false;
    notifyIfSettled();
}

void WorkbookExport::workerReleased()
{
    --m_workers;
    notifyIfSettled();
}

void WorkbookExport::whenSettled(std::function<void()> then)
{
    m_whenSettled.push_back(std::move(then));
    notifyIfSettled();
}

void WorkbookExport::notifyIfSettled()
{
    if (!isSettled())
        return;
    const std::vector<std::function<void()>> waiting = std::exchange(m_whenSettled, {});
    for (const std::function<void()>& then : waiting)
        then();
}

bool WorkbookExport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::Close || !isRunning())
        return false;
    // The workbook is the point of the export: the user says whether to wait for it.
    if (askAboutUnfinishedExport(m_window, ClosingWhat::Window) == UnfinishedExportChoice::Stop) {
        cancel();
        return false;
    }
    if (!isRunning()) // it ended while the question was open
        return false;
    event->ignore();
    QWidget* window = m_window;
    whenSettled([window] { window->close(); });
    return true;
}

void WorkbookExport::endRun()
{
    m_written = nullptr;
    m_control.reset();
    if (m_dialog) {
        m_dialog->disconnect(this);
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
    m_activity->end();
}
