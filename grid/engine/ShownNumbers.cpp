#include "grid/engine/ShownNumbers.h"

#include <array>
#include <charconv>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace grid {

namespace {

constexpr std::array<std::uint64_t, 19> powersOf10 = [] {
    std::array<std::uint64_t, 19> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

constexpr std::uint16_t pointBit = 1u << 10;
constexpr std::uint16_t minusBit = 1u << 11;
constexpr std::uint16_t exponentBit = 1u << 12;
constexpr std::uint16_t plusBit = 1u << 13;
constexpr std::uint16_t otherBit = 1u << 14;

std::uint16_t symbolOf(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint16_t>(1u << (c - '0'));
    switch (c) {
    case '.':
        return pointBit;
    case '-':
        return minusBit;
    case 'e':
        return exponentBit;
    case '+':
        return plusBit;
    default:
        return otherBit;
    }
}

// A shown number in fixed notation: [-]whole[.fraction], the fraction's trailing zeros dropped.
struct FixedNumber {
    bool negative = false;
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0; // its digits, leading zeros included, are fractionDigits long
    int fractionDigits = 0;
};

// The magnitude as a whole number of 10^-decimals, when the value shows as exactly that. It does
// when it lies within three units in the last place of it (the nearest double of such a decimal
// does, a multiplication adding one more): 15 significant digits tell apart values ten times
// farther apart, so rounding to them lands on it, as long as it has at most 15 digits.
template <int decimals> bool scaledUnits(double magnitude, std::uint64_t& units)
{
    constexpr double scale = static_cast<double>(powersOf10[decimals]);
    const double scaled = magnitude * scale;
    if (!(scaled < 1e15)) // also NaN and infinity
        return false;
    units = static_cast<std::uint64_t>(scaled + 0.5);
    return std::fabs(scaled - static_cast<double>(units)) <= scaled * 0x1p-52;
}

// Whole cents (amounts, hours) or whole millionths (rates), the values a payroll holds; the rest
// (more decimals, 10^13 and over, below 0.0001, where the exponent appears) are written by
// std::to_chars.
bool fixedNumber(double value, FixedNumber& out)
{
    const double magnitude = std::fabs(value);
    std::uint64_t units = 0;
    int decimals = 2;
    if (!scaledUnits<2>(magnitude, units)) {
        decimals = 6;
        if (!scaledUnits<6>(magnitude, units) || units < 100)
            return false;
    }
    const std::uint64_t unit = powersOf10[static_cast<std::size_t>(decimals)];
    out.negative = value < 0 && units != 0;
    out.whole = units / unit;
    out.fraction = units % unit;
    out.fractionDigits = out.fraction == 0 ? 0 : decimals;
    while (out.fractionDigits > 0 && out.fraction % 10 == 0) {
        out.fraction /= 10;
        --out.fractionDigits;
    }
    return true;
}

// The symbols of each two-digit pair "00" to "99", and of each single digit.
struct DigitSymbols {
    std::uint16_t pair[100];
    DigitSymbols()
    {
        for (int i = 0; i < 100; ++i)
            pair[i] = static_cast<std::uint16_t>((1u << (i / 10)) | (1u << (i % 10)));
    }
};

// The digits of n written with exactly `digits` digits (leading zeros shown).
std::uint16_t digitSymbols(std::uint64_t n, int digits)
{
    static const DigitSymbols table;
    std::uint16_t symbols = 0;
    for (; digits >= 2; digits -= 2, n /= 100)
        symbols |= table.pair[n % 100];
    if (digits == 1)
        symbols |= static_cast<std::uint16_t>(1u << (n % 10));
    return symbols;
}

int digitCount(std::uint64_t n)
{
    int digits = 1;
    while (digits < 19 && n >= powersOf10[static_cast<std::size_t>(digits)])
        ++digits;
    return digits;
}

std::uint16_t symbolsOfValue(double value)
{
    FixedNumber fixed;
    if (fixedNumber(value, fixed)) {
        std::uint16_t symbols = digitSymbols(fixed.whole, digitCount(fixed.whole))
                                | digitSymbols(fixed.fraction, fixed.fractionDigits);
        if (fixed.fractionDigits > 0)
            symbols |= pointBit;
        if (fixed.negative)
            symbols |= minusBit;
        return symbols;
    }
    char text[shownNumberCapacity];
    return numberSymbolsOf(std::string_view(text, writeShownNumber(value, text)));
}

} // namespace

std::size_t writeShownNumber(double value, char* out)
{
    char* const end = out + shownNumberCapacity;
    FixedNumber fixed;
    if (!fixedNumber(value, fixed)) {
        if (value == 0)
            value = 0; // no "-0"
        return static_cast<std::size_t>(
            std::to_chars(out, end, value, std::chars_format::general, 15).ptr - out);
    }
    char* p = out;
    if (fixed.negative)
        *p++ = '-';
    p = std::to_chars(p, end, fixed.whole).ptr;
    if (fixed.fractionDigits > 0) {
        *p++ = '.';
        for (int i = fixed.fractionDigits - 1; i >= 0; --i, fixed.fraction /= 10)
            p[i] = static_cast<char>('0' + fixed.fraction % 10);
        p += fixed.fractionDigits;
    }
    return static_cast<std::size_t>(p - out);
}

std::uint16_t numberSymbolsOf(std::string_view shown)
{
    std::uint16_t symbols = 0;
    for (const char c : shown)
        symbols |= symbolOf(c);
    return symbols;
}

bool isNumberSymbol(char c)
{
    return symbolOf(c) != otherBit;
}

std::vector<std::uint16_t> numberSymbols(const table::Column& column)
{
    const std::size_t rows = column.size();
    std::vector<std::uint16_t> symbols(rows, 0);
    column.readNumbers([&](const auto numbers) {
        for (std::size_t row = 0; row < rows; ++row)
            if (!column.isNull(row))
                symbols[row] = symbolsOfValue(numbers[row]);
    });
    return symbols;
}

std::uint64_t rowsHoldingSymbols(const std::uint16_t* symbols, std::size_t count,
                                 std::uint16_t wanted)
{
    std::uint64_t rows = 0;
    std::size_t row = 0;
#if defined(__SSE2__)
    // Sixteen rows a step: each row's symbols masked and compared with the wanted ones, the
    // comparisons packed to bytes and their sign bits gathered.
    const __m128i want = _mm_set1_epi16(static_cast<short>(wanted));
    for (; row + 16 <= count; row += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(symbols + row));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(symbols + row + 8));
        const __m128i lowHeld = _mm_cmpeq_epi16(_mm_and_si128(low, want), want);
        const __m128i highHeld = _mm_cmpeq_epi16(_mm_and_si128(high, want), want);
        const auto bits =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(lowHeld, highHeld)));
        rows |= static_cast<std::uint64_t>(bits) << row;
    }
#endif
    for (; row < count; ++row)
        if ((symbols[row] & wanted) == wanted)
            rows |= std::uint64_t{1} << row;
    return rows;
}

} // namespace grid
