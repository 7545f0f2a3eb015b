#pragma once

#include "grid/engine/CellFormat.h"
#include "grid/engine/Filter.h"

#include <QString>
#include <QStringList>

namespace grid {

// How filters read as text, SQL-like, for the filter panel and the filter row. Operands are
// quoted ('O''Neil') except in a number field, where an operand that reads as a number in the
// format's locale is written as typed.

// One field's filter: "name LIKE 'ion%'", "id IN (1, 2) OR id IS BLANK".
QString columnFilterText(const QString& field, const ColumnFilter& filter, bool numberField,
                         const CellFormat& format);

// What the field's filter-row cell shows: the typed text, the value of a lone equality, or for
// a filter made by the drop-down or the builder its text without the field name.
QString filterRowText(const QString& field, const ColumnFilter& filter, bool numberField,
                      const CellFormat& format);

// The whole filter from each field's text, in order: (name LIKE 'ion%') AND (id = 12)
QString wholeFilterText(const QStringList& columnFilterTexts);

} // namespace grid
