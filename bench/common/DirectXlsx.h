#pragma once

// The floor for an export: a table's cells written straight to a workbook with libxlsxwriter in
// its constant-memory mode, without the grid (header in bold, dates with a date format).

#include "table/Table.h"

#include <QString>

namespace bench {

void writeXlsxDirect(const table::Table& table, const QString& path);

} // namespace bench
