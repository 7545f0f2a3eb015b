#pragma once

#include "table/Column.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace grid {

// Numbers as the grid shows them (CellFormat: up to 15 significant digits, the shortest form,
// no negative zero), with "." standing for the locale's decimal separator, for scans that test
// many numbers' shown text: std::to_chars costs about ten times what the common values need.

// Room for any shown number.
constexpr std::size_t shownNumberCapacity = 40;

// Writes the value's shown text to out and returns its length.
std::size_t writeShownNumber(double value, char* out);

// The characters a shown number can hold, one bit each: the ten digits, the decimal point, the
// minus sign, the exponent's "e" and "+", and one bit for any other character (inf, nan).
std::uint16_t numberSymbolsOf(std::string_view shown);
// Whether every character of text has a bit of its own, so that a text one character long is
// held exactly by the numbers whose symbols hold its bit.
bool isNumberSymbol(char c);

// Per row of a number column, the symbols its shown text holds; none for a null. Two bytes a
// row, made in one pass without writing any text.
std::vector<std::uint16_t> numberSymbols(const table::Column& column);

// The rows among count (at most 64) whose symbols hold every bit of wanted, as bits of a word.
std::uint64_t rowsHoldingSymbols(const std::uint16_t* symbols, std::size_t count,
                                 std::uint16_t wanted);

} // namespace grid
