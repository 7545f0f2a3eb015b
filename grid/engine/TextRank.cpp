#include "grid/engine/TextRank.h"

#include "grid/engine/LetterVariants.h"
#include "grid/engine/RadixSort.h"
#include "grid/engine/Utf8.h"

#include <QCollator>

#include <algorithm>
#include <functional>

namespace grid {

namespace {

// The texts a column is ranked on: its own stored texts, or a copy with the cedilla s and t
// written in their comma forms (same offsets), made only when the column holds such a letter,
// so that the two spellings of a name are one value.
class RankedTexts {
public:
    explicit RankedTexts(const table::Column& column) : m_column(column)
    {
        m_bytes = column.textBytes();
        if (!hasLetterVariants(m_bytes))
            return;
        m_unified.assign(m_bytes);
        unifyLetters(m_unified);
        m_bytes = m_unified;
    }
    RankedTexts(const RankedTexts&) = delete;
    RankedTexts& operator=(const RankedTexts&) = delete;

    const table::Column& column() const { return m_column; }
    bool unified() const { return !m_unified.empty(); }
    bool isNull(std::size_t row) const { return m_column.isNull(row); }
    std::size_t size() const { return m_column.size(); }
    std::string_view stored(std::size_t index) const
    {
        const std::vector<std::uint32_t>& ends = m_column.textEnds();
        const std::uint32_t begin = index == 0 ? 0 : ends[index - 1];
        return m_bytes.substr(begin, ends[index] - begin);
    }
    std::string_view text(std::size_t row) const { return stored(m_column.storedIndex(row)); }
    QString textValue(std::size_t row) const
    {
        const std::string_view t = text(row);
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    }

private:
    const table::Column& m_column;
    std::string m_unified;
    std::string_view m_bytes;
};

// Numbers distinct texts in the order first added: an open-addressing table over texts kept
// elsewhere; each slot keeps 32 bits of the hash beside the number, so probing past other
// texts rarely has to read them.
class DistinctTexts {
public:
    explicit DistinctTexts(std::size_t expected)
    {
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity <<= 1;
        m_bucket.assign(capacity, 0);
    }

    // The 1-based number of the text; a new one is held by row.
    std::uint32_t number(std::string_view value, std::uint32_t row,
                         std::vector<std::uint32_t>& rowOf, const RankedTexts& texts)
    {
        const std::size_t h = std::hash<std::string_view>()(value);
        const std::uint64_t tag = static_cast<std::uint64_t>(h >> 32) << 32;
        const std::size_t mask = m_bucket.size() - 1;
        std::size_t slot = h & mask;
        while (m_bucket[slot] != 0) {
            const auto candidate = static_cast<std::uint32_t>(m_bucket[slot]);
            if ((m_bucket[slot] & ~std::uint64_t{0xFFFFFFFF}) == tag
                && texts.text(rowOf[candidate - 1]) == value)
                return candidate;
            slot = (slot + 1) & mask;
        }
        rowOf.push_back(row);
        const auto id = static_cast<std::uint32_t>(rowOf.size());
        m_bucket[slot] = tag | id;
        return id;
    }

private:
    std::vector<std::uint64_t> m_bucket; // hash << 32 | id; 0 = free
};

// Distinct values of a text column: per row an id (0 = null), and one row holding each id (the
// first).
void distinctValues(const RankedTexts& column, std::vector<std::uint32_t>& rowId,
                    std::vector<std::uint32_t>& rowOfId)
{
    const std::size_t rows = column.size();
    rowId.assign(rows, 0);
    rowOfId.clear();
    if (column.column().textForm() == table::TextForm::Dictionary) {
        // Its texts are distinct already, save the spellings of s and t that the ranking takes
        // for one: number the stored texts that rows other than nulls hold, then the rows.
        const std::vector<std::uint32_t>& indexes = column.column().textIndexes();
        constexpr std::uint32_t unseen = 0;
        std::vector<std::uint32_t> idOfStored(column.column().storedTextCount(), unseen);
        DistinctTexts numbers(idOfStored.size());
        for (std::size_t row = 0; row < rows; ++row) {
            if (column.isNull(row))
                continue;
            std::uint32_t& id = idOfStored[indexes[row]];
            if (id == unseen)
                id = numbers.number(column.text(row), static_cast<std::uint32_t>(row), rowOfId,
                                    column);
            rowId[row] = id;
        }
        return;
    }
    DistinctTexts numbers(rows);
    for (std::size_t row = 0; row < rows; ++row)
        if (!column.isNull(row))
            rowId[row] =
                numbers.number(column.text(row), static_cast<std::uint32_t>(row), rowOfId, column);
}

} // namespace

namespace {

// Orders distinct values by their collation keys: right for every locale and every text, but
// key making and key comparing cost about a microsecond per value.
void sortByCollationKeys(std::vector<std::uint32_t>& order,
                         const std::vector<std::uint32_t>& rowOfId, const RankedTexts& column,
                         const QCollator& collator)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rowOfId.size());
    for (std::uint32_t row : rowOfId)
        keys.push_back(collator.sortKey(column.textValue(row)));
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : column.text(rowOfId[a]) < column.text(rowOfId[b]);
    });
}

// Orders distinct values with the collator's compare: each value is made a QString once, then
// compared O(n log n) times; the route where collation keys cannot be trusted.
void sortByCollatorCompare(std::vector<std::uint32_t>& order,
                           const std::vector<std::uint32_t>& rowOfId, const RankedTexts& column,
                           const QCollator& collator)
{
    std::vector<QString> values;
    values.reserve(rowOfId.size());
    for (std::uint32_t row : rowOfId)
        values.push_back(column.textValue(row));
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = collator.compare(values[a], values[b]);
        return c != 0 ? c < 0 : column.text(rowOfId[a]) < column.text(rowOfId[b]);
    });
}

// ASCII text as UTF-16 for the collator, in a reused buffer.
QStringView widenAscii(std::string_view text, std::vector<char16_t>& buffer)
{
    buffer.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        buffer[i] = static_cast<unsigned char>(text[i]);
    return QStringView(buffer.data(), static_cast<qsizetype>(buffer.size()));
}

// The fast path for ASCII columns (codes, numbers as text, document ids, which often hold a
// distinct value per row): most locales order ASCII like its case-folded bytes, so sort by those
// bytes (radix sort on 8-byte chunks), order values that fold alike with the collator, and check
// every neighbouring pair with the collator. If all pairs are in order the whole sequence is
// (the collation is transitive); if one is not, the caller falls back to collation keys.
class AsciiOrder {
public:
    AsciiOrder(const std::vector<std::uint32_t>& rowOfId, const table::Column& column,
               const FoldedColumn& folded, const QCollator& collator)
        : m_rowOfId(rowOfId),
          m_column(column),
          m_folded(folded),
          m_collator(collator)
    {
    }

    bool sort(std::vector<std::uint32_t>& order)
    {
        sortRange(order, 0, order.size(), 0);
        // Each value is widened once, as the right of one pair and then the left of the next.
        if (order.empty())
            return true;
        QStringView left = widenAscii(textOf(order[0]), m_left);
        for (std::size_t i = 1; i < order.size(); ++i) {
            const QStringView right = widenAscii(textOf(order[i]), m_right);
            if (m_collator.compare(left, right) > 0)
                return false;
            std::swap(m_left, m_right);
            left = QStringView(m_left.data(), static_cast<qsizetype>(m_left.size()));
        }
        return true;
    }

private:
    std::string_view foldedOf(std::uint32_t id) const { return m_folded.at(m_rowOfId[id]); }
    std::string_view textOf(std::uint32_t id) const { return m_column.text(m_rowOfId[id]); }

    int compare(std::uint32_t a, std::uint32_t b)
    {
        return m_collator.compare(widenAscii(textOf(a), m_left), widenAscii(textOf(b), m_right));
    }

    std::uint64_t chunk(std::uint32_t id, std::size_t depth) const
    {
        const std::string_view text = foldedOf(id);
        std::uint64_t key = 0;
        for (std::size_t i = 0; i < 8; ++i)
            key = (key << 8)
                  | (depth + i < text.size() ? static_cast<unsigned char>(text[depth + i]) : 0u);
        return key;
    }

    void sortRange(std::vector<std::uint32_t>& order, std::size_t begin, std::size_t end,
                   std::size_t depth)
    {
        if (end - begin < 2)
            return;
        if (end - begin <= 16) {
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin),
                      order.begin() + static_cast<std::ptrdiff_t>(end),
                      [&](std::uint32_t a, std::uint32_t b) {
                          const std::string_view x = foldedOf(a);
                          const std::string_view y = foldedOf(b);
                          return x != y ? x < y : compare(a, b) < 0;
                      });
            return;
        }
        std::vector<std::uint32_t> ids(order.begin() + static_cast<std::ptrdiff_t>(begin),
                                       order.begin() + static_cast<std::ptrdiff_t>(end));
        std::vector<std::uint64_t> keys(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i)
            keys[i] = chunk(ids[i], depth);
        radixSortByKey(ids, keys);
        std::copy(ids.begin(), ids.end(), order.begin() + static_cast<std::ptrdiff_t>(begin));
        // Runs that share the chunk: longer ones go on with the next chunk; values that ended
        // within it fold alike and go to the collator.
        std::size_t run = 0;
        while (run < ids.size()) {
            std::size_t next = run + 1;
            while (next < ids.size() && keys[next] == keys[run])
                ++next;
            if (next - run > 1) {
                bool ended = true;
                for (std::size_t i = run; i < next && ended; ++i)
                    ended = foldedOf(ids[i]).size() <= depth + 8;
                if (ended)
                    std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin + run),
                              order.begin() + static_cast<std::ptrdiff_t>(begin + next),
                              [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) < 0; });
                else
                    sortRange(order, begin + run, begin + next, depth + 8);
            }
            run = next;
        }
    }

    const std::vector<std::uint32_t>& m_rowOfId;
    const table::Column& m_column;
    const FoldedColumn& m_folded;
    const QCollator& m_collator;
    std::vector<char16_t> m_left;
    std::vector<char16_t> m_right;
};

} // namespace

TextRank::TextRank(const table::Column& column, const FoldedColumn& folded, const QLocale& locale,
                   Route route)
    : m_column(&column),
      m_locale(locale)
{
    std::vector<std::uint32_t> rowOfId;
    const RankedTexts texts(column);
    m_unified = texts.unified();
    distinctValues(texts, m_rowRank, rowOfId);

    const QCollator collator(locale);
    std::vector<std::uint32_t> order(rowOfId.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    if (isAscii(column.textBytes()) && AsciiOrder(rowOfId, column, folded, collator).sort(order)) {
        // ordered by the shortcut, checked pair by pair with the collator
    } else if (route == Route::CollatorCompare) {
        sortByCollatorCompare(order, rowOfId, texts, collator);
    } else {
        sortByCollationKeys(order, rowOfId, texts, collator);
    }

    std::vector<std::uint32_t> rankOfId(rowOfId.size() + 1, 0);
    m_rowOfRank.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        rankOfId[order[k] + 1] = static_cast<std::uint32_t>(k + 1);
        m_rowOfRank[k] = rowOfId[order[k]];
    }
    for (std::uint32_t& r : m_rowRank)
        r = rankOfId[r];
}

// The 1-based rank of the first value that does not sort before the text (or, with
// pastEqual, that sorts after it), by the locale's collation, case ignored.
std::uint32_t TextRank::bound(const QString& text, bool pastEqual) const
{
    QCollator collator(m_locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QString typed = unifyLetters(text);
    std::size_t lo = 0;
    std::size_t hi = m_rowOfRank.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const QString value = m_column->textValue(m_rowOfRank[mid]);
        const int order = collator.compare(m_unified ? unifyLetters(value) : value, typed);
        if (order < 0 || (pastEqual && order == 0))
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<std::uint32_t>(lo + 1);
}

std::uint32_t TextRank::lowerBound(const QString& text) const
{
    return bound(text, false);
}

std::uint32_t TextRank::upperBound(const QString& text) const
{
    return bound(text, true);
}

} // namespace grid
