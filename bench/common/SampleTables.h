#pragma once

// Payroll-like tables generated in memory for the benchmarks and the grid demo: the same rows
// every run.

#include "table/Table.h"

#include <cstddef>
#include <memory>

namespace bench {

struct Shape {
    std::size_t rows;
    int texts;
    int numbers;
    int dates;
    // When not 0, a last column "nume_anterior" of that many distinct names (a tenth of the
    // rows spell ș and ț with a cedilla, as imported data does).
    std::size_t distinctNames = 0;
};

// Column 0 is "nume_prenume" (surname and first name, upper case, diacritics, ~50,000 people),
// column 1 "departament" (~50 values), column 2 "document" (one value per row); further text
// columns are codes and descriptions; numbers are amounts with two decimals and some nulls;
// dates are days of recent years.
std::shared_ptr<table::Table> makePayroll(const Shape& shape);

// The data's size as UTF-8 text, the way a text dump holds it: texts as they are, numbers in
// their shortest form, dates as ten characters, nulls as nothing.
std::size_t utf8Size(const table::Table& table);

} // namespace bench
