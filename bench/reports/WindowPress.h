#pragma once

// Timing one "Prezinta date" press in a report window as the user sees it: from the click to
// the grid's rows painted on screen, split into the statement's fetch (on a worker thread), the
// grid taking the new table, and the paint; and how well the window kept answering meanwhile.

#include "BenchSupport.h"

#include <functional>

class QPushButton;
class TfAnalizaStat;
namespace grid {
class GridWidget;
}

namespace bench {

struct PressTiming {
    Timing total;     // click to rows painted; CPU of this process (all its threads)
    double fetch = 0; // click until the grid's model starts its reset (statement run and fetched)
    double grid = 0;  // the grid taking the table, until the window is idle again
    double paint = 0; // idle until the grid's viewport has painted
    bool forcedRepaint = false; // no paint came by itself within 10 s: repainted explicitly
    double longestGapMs = 0;    // longest time between two ticks of a 10 ms timer meanwhile
};

// Lets the window settle (pending layout and paints), then presses the button and runs the event
// loop until the window's load has ended and the grid's viewport has painted.
PressTiming pressAndWaitForPaint(QPushButton& button, grid::GridWidget& grid);

// Presses the button, waits until the server has been working on the statement for a while
// (no row received yet), then presses the progress strip's Cancel. Returns the seconds from the
// Cancel until the window is idle and painted, and (in serverStopped) until the server no longer
// runs a statement of ours, as serverBusy tells.
double cancelWhileServerWorks(QPushButton& button, double afterSeconds,
                              const std::function<bool()>& serverBusy, double& serverStopped);

struct ExportTiming {
    Timing total;            // the save dialog's OK until the workbook is in place
    double longestGapMs = 0; // longest time between two ticks of a 10 ms timer meanwhile
};

// Presses "Export Excel", answers the save dialog with target and runs the event loop until the
// workbook is written and the window is idle again.
ExportTiming exportAndWait(TfAnalizaStat& window, const QString& target);

// For a look at the window: the whole screen (import -window root) while the payroll statement
// loads, once rows come in, and while it exports its first 100,000 rows, once some are written;
// saved as load.png and export.png in folder.
void screenDuringLoadAndExport(TfAnalizaStat& window, const QString& folder);

} // namespace bench
