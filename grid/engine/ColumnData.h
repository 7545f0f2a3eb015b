#pragma once

#include "grid/engine/CellFormat.h"
#include "grid/engine/FoldedColumn.h"
#include "grid/engine/TextRank.h"

#include "table/Column.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace grid {

// What the engine derives from one table column for filtering and sorting, built per load:
// the case-folded copy of a text column at once, the collation rank and the folded display
// texts of a number or date column on first use (they are costly and many columns never need
// them).
class ColumnData {
public:
    explicit ColumnData(const table::Column& column);

    const table::Column& column() const { return *m_column; }
    std::size_t size() const { return m_column->size(); }
    bool isText() const { return m_column->storage() == table::Storage::Text; }
    // The folded texts of a text column.
    const FoldedColumn& folded() const { return m_folded; }
    // The collation ranks of a text column.
    const TextRank& rank(const QLocale& locale) const;
    // Every cell's display text, case-folded (the folded copy itself for text columns): what
    // patterns and value lists match against on number and date columns.
    const FoldedColumn& foldedDisplay(const CellFormat& format) const;
    // Per row of a number column, the characters its shown text holds (numberSymbols() of
    // ShownNumbers.h), made on first use and kept until the next load: the locale's decimal
    // separator has the decimal point's bit, so no locale change alters them.
    const std::vector<std::uint16_t>& numberSymbols() const;

    // Keys that order rows as the column sorts (nulls first), for order[i] into keys[i];
    // descending flips them. 32-bit keys for texts and dates, 64-bit for the rest.
    bool hasWideKeys() const;
    void fillKeys(const std::vector<std::uint32_t>& order, bool descending, const QLocale& locale,
                  std::vector<std::uint32_t>& keys) const;
    void fillKeys(const std::vector<std::uint32_t>& order, bool descending, const QLocale& locale,
                  std::vector<std::uint64_t>& keys) const;
    // The ascending key of one row: equal keys mean equal values (grouping).
    std::uint64_t key(std::size_t row, const QLocale& locale) const;

    // Forgets what depends on the locale.
    void resetLocaleCaches();
    std::size_t memoryBytes() const;

private:
    const table::Column* m_column;
    FoldedColumn m_folded;
    mutable std::unique_ptr<TextRank> m_rank;
    mutable std::unique_ptr<FoldedColumn> m_display;
    mutable std::unique_ptr<std::vector<std::uint16_t>> m_numberSymbols;
};

} // namespace grid
