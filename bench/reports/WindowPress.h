#pragma once

// Timing one "Prezinta date" press in a report window as the user sees it: from the click to
// the grid's rows painted on screen, split into the statement's fetch, the grid taking the new
// table, and the paint.

#include "BenchSupport.h"

class QPushButton;
namespace grid {
class GridView;
}

namespace bench {

struct PressTiming {
    Timing total;     // click to rows painted; CPU of this process
    double fetch = 0; // click until the grid's model starts its reset (statement run and fetched)
    double grid = 0;  // the grid taking the table, until the click handler returns
    double paint = 0; // handler returned until the grid's viewport has painted
    bool forcedRepaint = false; // no paint came by itself within 10 s: repainted explicitly
};

// Lets the window settle (pending layout and paints), then presses the button and processes
// events until the grid's viewport has painted.
PressTiming pressAndWaitForPaint(QPushButton& button, grid::GridView& grid);

} // namespace bench
