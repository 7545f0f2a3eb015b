#pragma once

#include <vector>

namespace grid {

// A rectangle of the grid: display rows top..bottom and columns left..right, both inclusive.
struct CellBlock {
    int top = 0;
    int bottom = -1;
    int left = 0;
    int right = -1;

    bool contains(int row, int column) const
    {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool isEmpty() const { return bottom < top || right < left; }
    bool operator==(const CellBlock&) const = default;
};

// The cells the user has marked beyond the focused row: a few rectangles of display rows and
// columns, never a list per row or per cell, so that selecting all of a million rows costs as
// little as selecting one. Rows are display positions, so the selection only means something
// until the display changes (filter, sorting, grouping, a group opened or closed); the grid
// clears it then.
//
// The anchor is where Shift extends from: the cell first marked, or the one last Ctrl-clicked.
class BlockSelection {
public:
    // What a block stretches over when extended: cells, whole rows (the indicator column,
    // Shift+Space), or whole columns (Ctrl+Space).
    enum class Span { Cells, Rows, Columns };

    bool isEmpty() const { return m_blocks.empty(); }
    const std::vector<CellBlock>& blocks() const { return m_blocks; }
    void clear();

    // Starts a selection of one cell (or of its row or column, by span) in a grid of rows x
    // columns, with the anchor there.
    void start(int row, int column, Span span, int rows, int columns);
    // Adds a cell (or row, or column) as a block of its own and moves the anchor there; when it
    // is selected already, takes it out instead (a Ctrl+click toggles).
    void toggle(int row, int column, Span span);
    // The block last started or added now reaches from the anchor to this cell.
    void extendTo(int row, int column);
    // What extendTo() stretches the block over from now on.
    void setSpan(Span span) { m_span = span; }
    Span span() const { return m_span; }
    // Every row and column.
    void selectAll(int rows, int columns);
    // The blocks grow to whole rows (Shift+Space) or whole columns (Ctrl+Space).
    void stretch(Span span);

    bool contains(int row, int column) const;
    // Whether every column of the row is selected (a group row shows selected then).
    bool containsWholeRow(int row) const;

    // The selected cells by runs of rows: each run's rows have the same columns selected.
    // Runs come top to bottom, do not overlap, and leave out rows with nothing selected.
    struct RowRun {
        int top = 0;
        int bottom = -1;
        std::vector<bool> columns; // per column: selected in these rows
    };
    std::vector<RowRun> rowRuns() const;

private:
    CellBlock spanned(int row, int column, Span span) const;
    CellBlock fromAnchor(int row, int column) const;
    void subtract(const CellBlock& taken);

    std::vector<CellBlock> m_blocks;
    int m_rows = 0;
    int m_columns = 0;
    int m_anchorRow = 0;
    int m_anchorColumn = 0;
    Span m_span = Span::Cells;
    // The block that extendTo() reshapes, or -1: the next extension adds a block (after a
    // Ctrl+click took cells out, the blocks left are pieces that must stay as they are).
    int m_extending = -1;
};

} // namespace grid
