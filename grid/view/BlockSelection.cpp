/*
 * Keeps the selection as a list of rectangles and edits it with rectangle arithmetic. minus() cuts
 * a hole into a block as up to four non-overlapping pieces, which toggle() uses to test coverage
 * and subtract() uses to remove it. start() and selectAll() record the grid size that spans rely
 * on, and start(), toggle() and selectAll() set the anchor. m_extending names the one block that
 * extendTo() reshapes. rowRuns() turns the blocks, which may overlap, into disjoint bands of rows
 * for copying.
 */
#include "grid/view/BlockSelection.h"

#include <algorithm>

namespace grid {

namespace {

// The result is empty (bottom < top or right < left) when the two rectangles do not overlap.
CellBlock intersection(const CellBlock& a, const CellBlock& b)
{
    return {std::max(a.top, b.top), std::min(a.bottom, b.bottom), std::max(a.left, b.left),
            std::min(a.right, b.right)};
}

// What is left of a block once a rectangle is taken out of it: up to four pieces (above,
// below, left and right of the hole).
std::vector<CellBlock> minus(const CellBlock& block, const CellBlock& taken)
{
    const CellBlock hole = intersection(block, taken);
    if (hole.isEmpty())
        return {block};
    // The pieces above and below take the block's full width, and the pieces left and right take
    // only the hole's rows, so no cell lands in two pieces. Example: rows 0..9, columns 0..4 minus
    // rows 3..4, columns 1..2 leaves rows 0..2 cols 0..4, rows 5..9 cols 0..4, rows 3..4 col 0 and
    // rows 3..4 cols 3..4.
    std::vector<CellBlock> pieces{
        {block.top, hole.top - 1, block.left, block.right},
        {hole.bottom + 1, block.bottom, block.left, block.right},
        {hole.top, hole.bottom, block.left, hole.left - 1},
        {hole.top, hole.bottom, hole.right + 1, block.right},
    };
    std::erase_if(pieces, [](const CellBlock& piece) { return piece.isEmpty(); });
    return pieces;
}

} // namespace

void BlockSelection::clear()
{
    m_blocks.clear();
    // With no blocks and no block being extended, extendTo() does nothing until start() or
    // toggle() is called.
    m_extending = -1;
}

CellBlock BlockSelection::spanned(int row, int column, Span span) const
{
    switch (span) {
    case Span::Rows:
        return {row, row, 0, m_columns - 1};
    case Span::Columns:
        return {0, m_rows - 1, column, column};
    case Span::Cells:
        break;
    }
    return {row, row, column, column};
}

CellBlock BlockSelection::fromAnchor(int row, int column) const
{
    // Example: with the anchor at row 5, column 2, extending to row 2, column 4 gives rows 2..5
    // and columns 2..4. A Rows or Columns span then widens this to the grid's full width or
    // height.
    CellBlock block{std::min(row, m_anchorRow), std::max(row, m_anchorRow),
                    std::min(column, m_anchorColumn), std::max(column, m_anchorColumn)};
    if (m_span == Span::Rows) {
        block.left = 0;
        block.right = m_columns - 1;
    } else if (m_span == Span::Columns) {
        block.top = 0;
        block.bottom = m_rows - 1;
    }
    return block;
}

void BlockSelection::start(int row, int column, Span span, int rows, int columns)
{
    m_rows = rows;
    m_columns = columns;
    m_anchorRow = row;
    m_anchorColumn = column;
    m_span = span;
    m_blocks.clear();
    const CellBlock block = spanned(row, column, span);
    // An empty block, such as a row span in a grid without columns, leaves nothing selected and
    // nothing to extend.
    if (block.isEmpty()) {
        m_extending = -1;
        return;
    }
    m_blocks.push_back(block);
    m_extending = 0;
}

void BlockSelection::toggle(int row, int column, Span span)
{
    const CellBlock block = spanned(row, column, span);
    if (block.isEmpty())
        return;
    // Selected already when nothing of it is left once every block is taken out.
    std::vector<CellBlock> uncovered{block};
    for (const CellBlock& selected : m_blocks) {
        std::vector<CellBlock> left;
        for (const CellBlock& piece : uncovered)
            for (const CellBlock& rest : minus(piece, selected))
                left.push_back(rest);
        uncovered = std::move(left);
    }
    m_anchorRow = row;
    m_anchorColumn = column;
    m_span = span;
    // The block is fully covered, so the click removes it. The blocks left are cut pieces, and -1
    // makes the next extension add a new block rather than reshape one of them.
    if (uncovered.empty()) {
        subtract(block);
        m_extending = -1;
        return;
    }
    // A block that is partly or not at all selected is added whole, even where it overlaps
    // existing blocks, and becomes the block that extendTo() reshapes.
    m_blocks.push_back(block);
    m_extending = static_cast<int>(m_blocks.size()) - 1;
}

void BlockSelection::subtract(const CellBlock& taken)
{
    std::vector<CellBlock> left;
    for (const CellBlock& block : m_blocks)
        for (const CellBlock& piece : minus(block, taken))
            left.push_back(piece);
    m_blocks = std::move(left);
}

void BlockSelection::extendTo(int row, int column)
{
    if (m_blocks.empty() && m_extending < 0)
        return;
    const CellBlock block = fromAnchor(row, column);
    // After a removal there is no block to reshape, so the extension adds a new block reaching
    // from the anchor.
    if (m_extending < 0 || m_extending >= static_cast<int>(m_blocks.size())) {
        m_blocks.push_back(block);
        m_extending = static_cast<int>(m_blocks.size()) - 1;
        return;
    }
    m_blocks[static_cast<std::size_t>(m_extending)] = block;
}

void BlockSelection::selectAll(int rows, int columns)
{
    m_rows = rows;
    m_columns = columns;
    m_blocks.clear();
    m_extending = -1;
    if (rows <= 0 || columns <= 0)
        return;
    m_blocks.push_back({0, rows - 1, 0, columns - 1});
    m_span = Span::Rows;
    // The anchor is clamped so that a later extension from it stays within the new grid.
    m_anchorRow = std::clamp(m_anchorRow, 0, rows - 1);
    m_anchorColumn = std::clamp(m_anchorColumn, 0, columns - 1);
    m_extending = 0;
}

void BlockSelection::stretch(Span span)
{
    for (CellBlock& block : m_blocks) {
        if (span == Span::Rows) {
            block.left = 0;
            block.right = m_columns - 1;
        } else if (span == Span::Columns) {
            block.top = 0;
            block.bottom = m_rows - 1;
        }
    }
    if (span != Span::Cells)
        m_span = span;
}

bool BlockSelection::contains(int row, int column) const
{
    return std::any_of(m_blocks.begin(), m_blocks.end(),
                       [&](const CellBlock& block) { return block.contains(row, column); });
}

bool BlockSelection::containsWholeRow(int row) const
{
    if (m_columns <= 0)
        return false;
    std::vector<bool> covered(static_cast<std::size_t>(m_columns), false);
    for (const CellBlock& block : m_blocks)
        if (row >= block.top && row <= block.bottom)
            for (int column = std::max(block.left, 0); column <= block.right && column < m_columns;
                 ++column)
                covered[static_cast<std::size_t>(column)] = true;
    return std::all_of(covered.begin(), covered.end(), [](bool c) { return c; });
}

std::vector<BlockSelection::RowRun> BlockSelection::rowRuns() const
{
    // Rows where some block begins or ends cut the rows into runs; within a run every block
    // covers all rows or none, so a run's columns are those of the blocks over its first row.
    std::vector<int> cuts;
    for (const CellBlock& block : m_blocks) {
        cuts.push_back(block.top);
        cuts.push_back(block.bottom + 1);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::vector<RowRun> runs;
    // Example: blocks at rows 0..4, columns 0..1 and rows 3..7, column 3 give cuts 0, 3, 5 and 8.
    // That yields runs 0..2 with columns 0 and 1, 3..4 with columns 0, 1 and 3, and 5..7 with
    // column 3.
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        RowRun run{cuts[i], cuts[i + 1] - 1, std::vector<bool>(std::size_t(m_columns), false)};
        bool any = false;
        for (const CellBlock& block : m_blocks) {
            if (block.top > run.top || block.bottom < run.top)
                continue;
            for (int column = std::max(block.left, 0); column <= block.right && column < m_columns;
                 ++column) {
                run.columns[static_cast<std::size_t>(column)] = true;
                any = true;
            }
        }
        // A band of rows lying between blocks has no columns and is dropped.
        if (!any)
            continue;
        // Adjacent runs with the same columns are merged, as when two blocks of equal width meet
        // end to end.
        if (!runs.empty() && runs.back().bottom + 1 == run.top
            && runs.back().columns == run.columns)
            runs.back().bottom = run.bottom;
        else
            runs.push_back(std::move(run));
    }
    return runs;
}

} // namespace grid
