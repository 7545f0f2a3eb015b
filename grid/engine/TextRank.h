#pragma once

#include "grid/engine/FoldedColumn.h"
#include "table/Column.h"

#include <QLocale>

#include <cstdint>
#include <string_view>
#include <vector>

namespace grid {

// The collation order of a text column, computed once per load: every row gets the rank of its
// value among the column's distinct values sorted by the locale's collation (ties between
// different texts broken by their bytes, so equal ranks mean equal texts). Nulls rank 0. Sorting
// and grouping then compare integers instead of collating texts again and again. A cedilla s or
// t counts as its comma form: spellings that differ only there share a rank, and the first row's
// spelling stands for them.
class TextRank {
public:
    // How values that are not plain ASCII are put in order. Qt's collation keys are the fast
    // route, but on Windows, where Qt 6.4 is built without ICU (so is ours), they are unusable:
    // QCollator::sortKey() keeps the byte key LCMapStringW makes as UTF-16 code units (so bytes
    // are weighed in swapped pairs), in a string twice its length whose second half is never
    // written. There the values are ordered by the collator's own compare (CompareStringW),
    // which is what the user sees everywhere else, at the price of more calls.
    enum class Route { CollationKeys, CollatorCompare };
    static constexpr Route platformRoute()
    {
#ifdef Q_OS_WIN
        return Route::CollatorCompare;
#else
        return Route::CollationKeys;
#endif
    }

    // folded is the column's case-folded copy (it speeds up the ordering of ASCII columns).
    TextRank(const table::Column& column, const FoldedColumn& folded, const QLocale& locale,
             Route route = platformRoute());

    std::uint32_t rank(std::size_t row) const { return m_rowRank[row]; }
    const std::vector<std::uint32_t>& ranks() const { return m_rowRank; }
    // Distinct non-null values, in collation order: value k has rank k + 1.
    std::size_t distinctCount() const { return m_rowOfRank.size(); }
    std::string_view distinctText(std::size_t k) const { return m_column->text(m_rowOfRank[k]); }
    // The first row holding value k.
    std::uint32_t distinctRow(std::size_t k) const { return m_rowOfRank[k]; }
    // The first rank whose text collates (ignoring case) at or after text / after text.
    std::uint32_t lowerBound(const QString& text) const;
    std::uint32_t upperBound(const QString& text) const;

private:
    std::uint32_t bound(const QString& text, bool pastEqual) const;

    const table::Column* m_column;
    QLocale m_locale;
    bool m_unified = false; // ranked on the comma forms of the column's texts
    std::vector<std::uint32_t> m_rowRank;
    std::vector<std::uint32_t> m_rowOfRank; // a row holding each distinct value
};

} // namespace grid
