#pragma once

#include "grid/engine/CellFormat.h"
#include "grid/engine/ColumnData.h"
#include "grid/engine/FilterScan.h"

#include <QStringList>

#include <vector>

namespace grid {

// A column's loaded values as a header drop-down lists them, and which of them its own condition
// lets through. Values are listed as cells show them, sorted the way the column sorts, blanks (""
// for nulls and empty texts) once and first; texts that filters take for equal (case, the two
// spellings of ș and ț) are one value, written as the earliest row holding one of them writes it.
//
// A light view over the engine's derived column data: it refers to that data and to the column's
// row mask, so it is made, asked and dropped before the engine changes again.
class ValueList {
public:
    struct Counts {
        QStringList values;
        std::vector<int> counts; // loaded rows holding each value
    };

    // No column (a field the table lacks, or no rows): an empty list.
    ValueList() = default;
    // ownMask: the rows the column's own condition lets through, or nullptr when it has none.
    ValueList(const ColumnData& data, const CellFormat& format, const RowBits* ownMask);

    Counts counts() const;
    QStringList values() const { return counts().values; }
    // Of the given values (as counts() lists them), those a row that passes the column's own
    // condition holds; all of them when it has none. What the drop-down shows ticked over a
    // condition set elsewhere (a pattern typed in the filter row, the builder).
    QStringList passing(QStringList values) const;

private:
    Counts textCounts() const;
    Counts typedCounts() const;

    const ColumnData* m_data = nullptr;
    const CellFormat* m_format = nullptr;
    const RowBits* m_mask = nullptr;
};

} // namespace grid
