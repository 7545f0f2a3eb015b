/*
 * Turns one table column into sort keys and lazily built, cached texts for filtering. The three
 * key functions map values to unsigned integers whose unsigned order matches value order and keep
 * 0 for nulls, so nulls sort first ascending; descending XORs every bit, which puts nulls last.
 * The rank, display and number-symbol caches sit behind mutable pointers and are built on the
 * first const call. resetLocaleCaches() drops only the first two.
 */
#include "grid/engine/ColumnData.h"

#include "grid/engine/ShownNumbers.h"

#include <bit>
#include <unordered_map>

namespace grid {

namespace {

// Negative doubles get all bits inverted and positive ones get the sign bit set, so unsigned order
// follows numeric order: -1.0 lands below 0x8000000000000000 and 1.0 above it.
std::uint64_t numberKey(double value)
{
    constexpr std::uint64_t sign = std::uint64_t{1} << 63;
    // Maps -0.0 to 0.0 so both zeros share one key and group together.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value);
    bits = (bits & sign) ? ~bits : (bits | sign);
    return bits == 0 ? 1 : bits; // 0 is kept for nulls
}

std::uint32_t dayKey(std::int32_t day)
{
    // Flipping the sign bit maps int32 order onto unsigned order, for example -1 to 0x7FFFFFFF and
    // 0 to 0x80000000.
    const std::uint32_t key = static_cast<std::uint32_t>(day) ^ 0x80000000u;
    return key == 0 ? 1 : key;
}

std::uint64_t msecsKey(std::int64_t msecs)
{
    // Uses the same sign-bit flip as dayKey, widened to 64 bits.
    const std::uint64_t key = static_cast<std::uint64_t>(msecs) ^ (std::uint64_t{1} << 63);
    return key == 0 ? 1 : key;
}

} // namespace

ColumnData::ColumnData(const table::Column& column) : m_column(&column)
{
    if (isText())
        m_folded = FoldedColumn(column);
}

const TextRank& ColumnData::rank(const QLocale& locale) const
{
    // The rank is built for the locale of the first call; later calls with another locale reuse it
    // until resetLocaleCaches().
    if (!m_rank)
        m_rank = std::make_unique<TextRank>(*m_column, m_folded, locale);
    return *m_rank;
}

const FoldedColumn& ColumnData::foldedDisplay(const CellFormat& format) const
{
    if (isText())
        return m_folded;
    if (m_display)
        return *m_display;
    const std::size_t rows = size();
    auto display = std::make_unique<FoldedColumn>(FoldedColumn::forAppending(rows));
    const table::Storage storage = m_column->storage();
    const bool boolean = m_column->kind() == table::ValueKind::Boolean;
    // Each number is formatted per row with no cache, since distinct numbers rarely repeat.
    if (storage == table::Storage::Number && !boolean) {
        for (std::size_t row = 0; row < rows; ++row)
            display->append(m_column->isNull(row) ? std::string()
                                                  : format.numberUtf8(m_column->number(row)));
    } else {
        // Dates repeat a lot: format each distinct value once.
        std::unordered_map<std::int64_t, std::string> seen;
        for (std::size_t row = 0; row < rows; ++row) {
            if (m_column->isNull(row)) {
                display->append({});
                continue;
            }
            // Booleans key by 0 or 1, so only two texts are ever formatted.
            const std::int64_t key = storage == table::Storage::Date ? m_column->julianDay(row)
                                     : storage == table::Storage::DateTime
                                         ? m_column->msecsSinceEpoch(row)
                                         : static_cast<std::int64_t>(m_column->number(row) != 0);
            auto it = seen.find(key);
            if (it == seen.end())
                it = seen.emplace(key, foldText(format.text(*m_column, row))).first;
            display->append(it->second);
        }
    }
    m_display = std::move(display);
    return *m_display;
}

const std::vector<std::uint16_t>& ColumnData::numberSymbols() const
{
    if (!m_numberSymbols)
        m_numberSymbols =
            std::make_unique<std::vector<std::uint16_t>>(grid::numberSymbols(*m_column));
    return *m_numberSymbols;
}

bool ColumnData::hasWideKeys() const
{
    const table::Storage storage = m_column->storage();
    return storage == table::Storage::Number || storage == table::Storage::DateTime;
}

void ColumnData::fillKeys(const std::vector<std::uint32_t>& order, bool descending,
                          const QLocale& locale, std::vector<std::uint32_t>& keys) const
{
    keys.resize(order.size());
    const std::uint32_t flip = descending ? ~std::uint32_t{0} : 0;
    if (isText()) {
        // Text keys are collation ranks, so order follows the locale.
        const std::vector<std::uint32_t>& ranks = rank(locale).ranks();
        for (std::size_t i = 0; i < order.size(); ++i)
            keys[i] = ranks[order[i]] ^ flip;
        return;
    }
    // Any column that is neither text nor wide is a date column and is read as Julian days.
    const std::vector<std::int32_t>& days = m_column->julianDays();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t row = order[i];
        keys[i] = (m_column->isNull(row) ? 0 : dayKey(days[row])) ^ flip;
    }
}

void ColumnData::fillKeys(const std::vector<std::uint32_t>& order, bool descending, const QLocale&,
                          std::vector<std::uint64_t>& keys) const
{
    keys.resize(order.size());
    const std::uint64_t flip = descending ? ~std::uint64_t{0} : 0;
    if (m_column->storage() == table::Storage::Number) {
        // The generic lambda takes whatever array readNumbers exposes and indexes it by row.
        m_column->readNumbers([&](const auto numbers) {
            for (std::size_t i = 0; i < order.size(); ++i) {
                const std::uint32_t row = order[i];
                keys[i] = (m_column->isNull(row) ? 0 : numberKey(numbers[row])) ^ flip;
            }
        });
        return;
    }
    const std::vector<std::int64_t>& msecs = m_column->msecs();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t row = order[i];
        keys[i] = (m_column->isNull(row) ? 0 : msecsKey(msecs[row])) ^ flip;
    }
}

std::uint64_t ColumnData::key(std::size_t row, const QLocale& locale) const
{
    if (m_column->isNull(row))
        return 0;
    switch (m_column->storage()) {
    case table::Storage::Text:
        // Text ranks are widened to 64 bits, so ascending order matches fillKeys.
        return rank(locale).rank(row);
    case table::Storage::Number:
        return numberKey(m_column->number(row));
    case table::Storage::Date:
        return dayKey(m_column->julianDay(row));
    case table::Storage::DateTime:
        return msecsKey(m_column->msecsSinceEpoch(row));
    }
    return 0;
}

void ColumnData::resetLocaleCaches()
{
    // Number symbols are kept here because they do not depend on the locale.
    m_rank.reset();
    m_display.reset();
}

std::size_t ColumnData::memoryBytes() const
{
    std::size_t total = m_folded.memoryBytes();
    // Rank memory is estimated as twice the ranks array.
    if (m_rank)
        total += m_rank->ranks().capacity() * sizeof(std::uint32_t) * 2;
    if (m_display)
        total += m_display->memoryBytes();
    if (m_numberSymbols)
        total += m_numberSymbols->capacity() * sizeof(std::uint16_t);
    return total;
}

} // namespace grid
