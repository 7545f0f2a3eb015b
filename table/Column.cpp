/*
 * Stores one column of a fetched result as compact typed vectors and reads it back as doubles,
 * texts or Qt values. Every append pushes the value into the vector for the column's storage, then
 * records null or not in a bit vector through markNull(), which advances the row count. Text
 * columns start in the dictionary form, which finds repeats through an open-addressing table of
 * tagged hashes. At a check every 64Ki rows, or in shrinkToFit(), a column turns plain for good
 * once plain would be smaller, unless setTextForm() fixed the form. Number columns hold 32-bit
 * hundredths until a value does not round-trip, then convert to doubles.
 */
#include "table/Column.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

namespace table {

namespace {

// Rows between two checks of a dictionary column's form: often enough that a column of codes
// distinct per row turns plain early, seldom enough to cost nothing per row.
constexpr std::size_t formCheckRows = std::size_t{1} << 16;

// A lookup entry holds the tag in its upper 32 bits and index + 1 in its lower 32 bits; this mask
// separates the two.
constexpr std::uint64_t tagMask = ~std::uint64_t{0xFFFFFFFF};

// A hash made for short texts, eight bytes at a time and inlined: a third of the time
// std::hash takes on department and function names, which every appended row pays.
std::uint64_t hashOf(std::string_view text)
{
    constexpr std::uint64_t multiplier = 0xff51afd7ed558ccdULL;
    // The length is mixed into the seed because the tail is padded with zero bytes: "ab" and
    // "ab\0" would otherwise hash alike.
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ text.size();
    const char* p = text.data();
    std::size_t left = text.size();
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * multiplier;
        h ^= h >> 32;
    }
    // A tail of 1 to 7 bytes is copied into a zeroed word. An 11-byte text takes one full word in
    // the loop and 3 bytes here.
    if (left > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, left);
        h = (h ^ word) * multiplier;
    }
    // The final mixing makes both the low bits (the slot) and the high bits (the tag) depend on
    // every input byte.
    h ^= h >> 29;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 32);
}

// The slot's tag: the hash's upper 32 bits (the lower ones pick the slot), so that probing past
// other texts rarely has to read them.
std::uint64_t tagOf(std::uint64_t hash)
{
    return hash & tagMask;
}

template <typename T> void release(std::vector<T>& v)
{
    // Swapping with an empty vector gives the capacity back; clear() would keep it.
    std::vector<T>().swap(v);
}

// The value as a count of hundredths, when the count in 32 bits gives back this very double
// (bit for bit: -0.0, NaN and the infinities stay doubles).
std::optional<std::int32_t> asCents(double value)
{
    const double scaled = value * 100.0;
    // Written as a negation so that NaN, for which every comparison is false, is rejected too.
    if (!(scaled > -2147483648.5 && scaled < 2147483647.5))
        return std::nullopt;
    const auto cents = static_cast<std::int32_t>(std::llrint(scaled));
    // Converting back and comparing bits gives the accept cases. 12.34 gives 1234, which reads
    // back as 12.34 and is kept. 0.001 rounds to 0 and reads back as 0.0, which differs. -0.0
    // reads back as +0.0, whose bits differ.
    if (std::bit_cast<std::uint64_t>(CentsNumbers{&cents}[0])
        != std::bit_cast<std::uint64_t>(value))
        return std::nullopt;
    return cents;
}

} // namespace

// maxLength is kept only for Text. Columns of other storage are marked Plain, a form their code
// paths never consult.
Column::Column(std::string name, ValueKind kind, int maxLength)
    : m_name(std::move(name)),
      m_kind(kind),
      m_maxLength(kind == ValueKind::Text ? maxLength : 0),
      m_textForm(storageOf(kind) == Storage::Text ? TextForm::Dictionary : TextForm::Plain)
{
}

void Column::reserve(std::size_t rows, std::size_t textBytes)
{
    // One 64-bit word per 64 rows, rounded up: 100 rows need 2 words.
    m_nulls.reserve((rows + 63) / 64);
    switch (storage()) {
    case Storage::Text:
        if (m_textForm == TextForm::Dictionary) {
            // The texts' size says nothing of the distinct ones: kept for a turn to plain.
            m_ids.reserve(rows);
            // In the dictionary form the byte hint is only remembered, for toPlain() to size its
            // buffer.
            m_reservedTextBytes = textBytes;
        } else {
            m_ends.reserve(rows);
            m_bytes.reserve(textBytes);
        }
        break;
    case Storage::Number:
        if (m_numberForm == NumberForm::Cents)
            m_cents.reserve(rows);
        else
            m_numbers.reserve(rows);
        break;
    case Storage::Date:
        m_days.reserve(rows);
        break;
    case Storage::DateTime:
        m_msecs.reserve(rows);
        break;
    }
}

void Column::markNull(bool null)
{
    // A fresh word starts whenever the row count is a multiple of 64. Callers push the value first
    // and call this last, since it advances m_size.
    if ((m_size & 63) == 0)
        m_nulls.push_back(0);
    if (null)
        m_nulls.back() |= std::uint64_t{1} << (m_size & 63);
    ++m_size;
}

void Column::appendStored(std::string_view utf8)
{
    // Offsets are 32-bit, so the buffer stays under 4 GiB. The check throws before anything is
    // changed.
    if (m_bytes.size() + utf8.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("Column " + m_name + " holds more than 4 GiB of text");
    m_bytes.append(utf8);
    m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
}

void Column::rebuildLookup(std::size_t capacity)
{
    // Capacity must be a power of two for the mask. Entries store index + 1 so that 0 can mean a
    // free slot even for text 0.
    m_lookup.assign(capacity, 0);
    const std::size_t mask = capacity - 1;
    for (std::size_t index = 0; index < m_ends.size(); ++index) {
        const std::uint64_t hash = hashOf(storedText(index));
        std::size_t slot = hash & mask;
        while (m_lookup[slot] != 0)
            slot = (slot + 1) & mask;
        m_lookup[slot] = tagOf(hash) | (index + 1);
    }
}

// The index of a text among the stored ones, stored now if it is new.
std::uint32_t Column::dictionaryIndex(std::string_view utf8)
{
    // Rows often come in runs of one value (ordered by department): no hashing for those.
    if (!m_ids.empty() && storedText(m_ids.back()) == utf8)
        return m_ids.back();
    if (m_lookup.empty()) {
        // The smallest power of two at least 64 and at least twice the stored count plus 2. For
        // 100 stored texts, 202 rounds up to 256.
        std::size_t capacity = 64;
        while (capacity < m_ends.size() * 2 + 2)
            capacity <<= 1;
        rebuildLookup(capacity);
    }
    const std::uint64_t hash = hashOf(utf8);
    const std::uint64_t tag = tagOf(hash);
    const std::size_t mask = m_lookup.size() - 1;
    std::size_t slot = hash & mask;
    // Linear probing stops at the first free slot. The tag is compared first, so a stored text is
    // read only on a tag match.
    for (; m_lookup[slot] != 0; slot = (slot + 1) & mask) {
        const std::uint64_t entry = m_lookup[slot];
        const auto index = static_cast<std::uint32_t>(entry - 1);
        if ((entry & tagMask) == tag && storedText(index) == utf8)
            return index;
    }
    // index + 1 must fit in the 32 bits below the tag.
    if (m_ends.size() >= std::numeric_limits<std::uint32_t>::max() - 1)
        throw std::length_error("Column " + m_name + " holds too many distinct texts");
    appendStored(utf8);
    const auto index = static_cast<std::uint32_t>(m_ends.size() - 1);
    // slot is the free slot where the probe stopped, so the new text goes there without a second
    // search.
    m_lookup[slot] = tag | (std::uint64_t{index} + 1);
    // Keeps the table at most half full by doubling and reinserting every stored text.
    if (m_ends.size() * 2 > m_lookup.size())
        rebuildLookup(m_lookup.size() * 2);
    return index;
}

void Column::appendNull()
{
    switch (storage()) {
    case Storage::Text:
        if (m_textForm == TextForm::Dictionary)
            m_ids.push_back(dictionaryIndex({}));
        else
            m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
        break;
    case Storage::Number:
        if (m_numberForm == NumberForm::Cents)
            m_cents.push_back(0);
        else
            m_numbers.push_back(std::numeric_limits<double>::quiet_NaN());
        break;
    case Storage::Date:
        m_days.push_back(0);
        break;
    case Storage::DateTime:
        m_msecs.push_back(0);
        break;
    }
    markNull(true);
    if (storage() == Storage::Text)
        checkTextForm();
}

void Column::appendText(std::string_view utf8)
{
    if (m_textForm == TextForm::Dictionary)
        m_ids.push_back(dictionaryIndex(utf8));
    else
        appendStored(utf8);
    // Counted in either form, for dictionaryIsSmaller() and the 4 GiB limit of the plain form.
    m_appendedTextBytes += utf8.size();
    markNull(false);
    checkTextForm();
}

// The dictionary costs an index per row beside the distinct texts and their offsets; the plain
// form an offset per row beside every row's text.
bool Column::dictionaryIsSmaller() const
{
    // For 1,000 rows of 8 bytes with 10 distinct texts: dictionary 80 + 1,010 × 4 = 4,120 against
    // plain 8,000 + 4,000 = 12,000. With 1,000 distinct texts the dictionary costs 16,000, so
    // plain wins.
    const std::size_t dictionary = m_bytes.size() + (m_ends.size() + m_size) * 4;
    const std::size_t plain = m_appendedTextBytes + m_size * 4;
    return dictionary < plain;
}

void Column::settleTextForm()
{
    // Beyond 4 GiB of text only the dictionary can hold the column.
    if (storage() == Storage::Text && m_textForm == TextForm::Dictionary && !m_textFormChosen
        && !dictionaryIsSmaller()
        && m_appendedTextBytes <= std::numeric_limits<std::uint32_t>::max())
        toPlain();
}

void Column::checkTextForm()
{
    // Runs after markNull(), so m_size is at least 1 and checks fall at rows 65,536, 131,072, and
    // so on.
    if (m_size % formCheckRows == 0)
        settleTextForm();
}

void Column::toPlain()
{
    if (m_appendedTextBytes > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("Column " + m_name + " holds more than 4 GiB of text");
    std::string bytes;
    std::vector<std::uint32_t> ends;
    // The larger of the bytes so far and the reserve() hint, so the rest of a fetch appends
    // without reallocating. Likewise ends takes the capacity of m_ids, which reflects
    // reserve(rows).
    bytes.reserve(std::max(m_appendedTextBytes, m_reservedTextBytes));
    ends.reserve(std::max(m_ids.capacity(), m_size));
    for (const std::uint32_t index : m_ids) {
        bytes.append(storedText(index));
        ends.push_back(static_cast<std::uint32_t>(bytes.size()));
    }
    m_bytes.swap(bytes);
    m_ends.swap(ends);
    // The per-row indexes and the lookup table are freed, not just cleared; the plain form uses
    // neither.
    release(m_ids);
    release(m_lookup);
    m_textForm = TextForm::Plain;
}

void Column::toDictionary()
{
    std::string bytes;
    std::vector<std::uint32_t> ends;
    // The plain buffers are moved out, and each row's text is fed back through dictionaryIndex(),
    // which collapses repeats. The lookup is empty here, so it is rebuilt at its starting size.
    m_bytes.swap(bytes);
    m_ends.swap(ends);
    m_textForm = TextForm::Dictionary;
    m_ids.reserve(m_size);
    std::uint32_t begin = 0;
    for (const std::uint32_t end : ends) {
        m_ids.push_back(dictionaryIndex(std::string_view(bytes.data() + begin, end - begin)));
        begin = end;
    }
}

void Column::setTextForm(TextForm form)
{
    if (storage() != Storage::Text)
        return;
    // Set even when the form already matches, so later checks never change it.
    m_textFormChosen = true;
    if (form == m_textForm)
        return;
    if (form == TextForm::Plain)
        toPlain();
    else
        toDictionary();
}

void Column::appendNumber(double value)
{
    if (m_numberForm == NumberForm::Cents) {
        if (const std::optional<std::int32_t> cents = asCents(value)) {
            m_cents.push_back(*cents);
            markNull(false);
            return;
        }
        // The first value that fails asCents() converts the earlier rows, then falls through to
        // push this one as a double.
        keepNumbersAsDoubles();
    }
    m_numbers.push_back(value);
    markNull(false);
}

void Column::keepNumbersAsDoubles()
{
    if (m_numberForm == NumberForm::Double)
        return;
    // Room for the rows a fetch reserved, so that the rest of it does not reallocate.
    m_numbers.reserve(std::max(m_cents.capacity(), m_size));
    // Cents nulls hold 0; as doubles they become NaN, as appendNull() writes in the Double form.
    for (std::size_t row = 0; row < m_size; ++row)
        m_numbers.push_back(isNull(row) ? std::numeric_limits<double>::quiet_NaN()
                                        : CentsNumbers{m_cents.data()}[row]);
    release(m_cents);
    m_numberForm = NumberForm::Double;
}

void Column::appendDate(std::int32_t julianDay)
{
    m_days.push_back(julianDay);
    markNull(false);
}

void Column::appendDateTime(std::int64_t msecs)
{
    m_msecs.push_back(msecs);
    markNull(false);
}

void Column::shrinkToFit()
{
    // Settled before the lookup is freed. In the plain form m_lookup and m_ids are already empty.
    settleTextForm();
    release(m_lookup);
    m_nulls.shrink_to_fit();
    m_bytes.shrink_to_fit();
    m_ends.shrink_to_fit();
    m_ids.shrink_to_fit();
    m_cents.shrink_to_fit();
    m_numbers.shrink_to_fit();
    m_days.shrink_to_fit();
    m_msecs.shrink_to_fit();
}
// Non-text storage goes to asText(), which calls back here only for text, so the two never loop.
QString Column::textValue(std::size_t row) const
{
    if (storage() != Storage::Text)
        return asText(row);
    const std::string_view t = text(row);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

QDate Column::dateValue(std::size_t row) const
{
    if (isNull(row))
        return {};
    if (storage() == Storage::Date)
        return QDate::fromJulianDay(m_days[row]);
    if (storage() == Storage::DateTime)
        return dateTimeValue(row).date();
    return {};
}

QDateTime Column::dateTimeValue(std::size_t row) const
{
    if (isNull(row))
        return {};
    // The milliseconds are read as UTC so that no local offset shifts the stored value.
    if (storage() == Storage::DateTime)
        return QDateTime::fromMSecsSinceEpoch(m_msecs[row], Qt::UTC);
    if (storage() == Storage::Date)
        return QDateTime(QDate::fromJulianDay(m_days[row]), QTime(0, 0), Qt::UTC);
    return {};
}

QString Column::asText(std::size_t row) const
{
    if (isNull(row))
        return {};
    switch (storage()) {
    case Storage::Text:
        return textValue(row);
    case Storage::Number:
        if (m_kind == ValueKind::Boolean)
            return number(row) != 0 ? QStringLiteral("True") : QStringLiteral("False");
        // Fifteen significant digits in 'g' form: 0.1 prints "0.1", 1234567.5 prints "1234567.5".
        return QString::number(number(row), 'g', 15);
    case Storage::Date:
        return dateValue(row).toString(Qt::ISODate);
    case Storage::DateTime:
        return dateTimeValue(row).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    return {};
}

std::size_t Column::memoryBytes() const
{
    // Capacities, not sizes, so growth slack counts until shrinkToFit(). The name and the object
    // itself are not included.
    return m_nulls.capacity() * sizeof(std::uint64_t) + m_bytes.capacity()
           + m_ends.capacity() * sizeof(std::uint32_t) + m_numbers.capacity() * sizeof(double)
           + m_cents.capacity() * sizeof(std::int32_t) + m_days.capacity() * sizeof(std::int32_t)
           + m_msecs.capacity() * sizeof(std::int64_t) + m_ids.capacity() * sizeof(std::uint32_t)
           + m_lookup.capacity() * sizeof(std::uint64_t);
}

} // namespace table
