#include "grid/engine/ValueList.h"

#include "grid/engine/RadixSort.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace grid {

namespace {

// Distinct texts kept elsewhere, numbered in the order first seen: an open-addressing table that
// stores no text of its own, so that numbering a hundred thousand values allocates twice.
class TextNumbers {
public:
    explicit TextNumbers(std::size_t expected)
    {
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity <<= 1;
        m_slots.assign(capacity, -1);
        m_texts.reserve(expected);
    }

    // The text's number, and whether it is new.
    std::pair<std::size_t, bool> insert(std::string_view text)
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = std::hash<std::string_view>()(text) & mask;;
             slot = (slot + 1) & mask) {
            const std::int32_t number = m_slots[slot];
            if (number < 0) {
                m_slots[slot] = static_cast<std::int32_t>(m_texts.size());
                m_texts.push_back(text);
                return {m_texts.size() - 1, true};
            }
            if (m_texts[static_cast<std::size_t>(number)] == text)
                return {static_cast<std::size_t>(number), false};
        }
    }

private:
    std::vector<std::int32_t> m_slots;
    std::vector<std::string_view> m_texts;
};

} // namespace

ValueList::ValueList(const ColumnData& data, const CellFormat& format, const RowBits* ownMask)
    : m_data(&data),
      m_format(&format),
      m_mask(ownMask)
{
}

ValueList::Counts ValueList::counts() const
{
    if (!m_data)
        return {};
    return m_data->isText() ? textCounts() : typedCounts();
}

ValueList::Counts ValueList::textCounts() const
{
    const table::Column& c = m_data->column();
    const TextRank& rank = m_data->rank(m_format->locale());
    std::vector<int> perRank(rank.distinctCount() + 1, 0);
    for (const std::uint32_t r : rank.ranks())
        ++perRank[r];
    int blanks = perRank[0]; // nulls
    // Filters take texts that differ only in case (or in the spelling of ș and ț) for equal, so
    // such values are one choice, placed where the first in sort order goes and written as the
    // earliest row holding one of them writes it. They are told by the column's folded copy, so
    // nothing is folded or copied here.
    const FoldedColumn& folded = m_data->folded();
    TextNumbers choices(rank.distinctCount());
    std::vector<std::uint32_t> writtenBy; // per choice, the row whose spelling it shows
    Counts result;
    for (std::size_t k = 0; k < rank.distinctCount(); ++k) {
        const std::uint32_t row = rank.distinctRow(k);
        const int count = perRank[k + 1];
        if (c.text(row).empty()) {
            blanks += count;
            continue;
        }
        const auto [choice, added] = choices.insert(folded.at(row));
        if (added) {
            writtenBy.push_back(row);
            result.counts.push_back(count);
            continue;
        }
        result.counts[choice] += count;
        writtenBy[choice] = std::min(writtenBy[choice], row);
    }
    result.values.reserve(qsizetype(writtenBy.size()) + 1);
    if (blanks > 0) { // counted apart until here: the counts above are by choice number
        result.values.append(QString());
        result.counts.insert(result.counts.begin(), blanks);
    }
    for (const std::uint32_t row : writtenBy)
        result.values.append(c.textValue(row));
    return result;
}

ValueList::Counts ValueList::typedCounts() const
{
    // Sort the typed values, then count the runs that show the same text.
    const table::Column& c = m_data->column();
    std::vector<std::uint32_t> order;
    order.reserve(c.size());
    int blanks = 0;
    for (std::size_t row = 0; row < c.size(); ++row) {
        if (c.isNull(row))
            ++blanks;
        else
            order.push_back(static_cast<std::uint32_t>(row));
    }
    std::vector<std::uint64_t> keys;
    keys.reserve(order.size());
    for (const std::uint32_t row : order)
        keys.push_back(m_data->key(row, m_format->locale()));
    radixSortByKey(order, keys);
    Counts result;
    if (blanks > 0) {
        result.values.append(QString());
        result.counts.push_back(blanks);
    }
    const qsizetype firstValue = result.values.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keys[i] == keys[i - 1]) {
            ++result.counts.back();
            continue;
        }
        const QString text = m_format->text(c, order[i]);
        if (result.values.size() > firstValue && result.values.back() == text) {
            ++result.counts.back();
        } else {
            result.values.append(text);
            result.counts.push_back(1);
        }
    }
    return result;
}

QStringList ValueList::passing(QStringList values) const
{
    if (!m_data || !m_mask)
        return values;
    // A value passes when a row holding it does: the condition compares the folded display text
    // (or the value behind it), which every row showing that text shares.
    const table::Column& c = m_data->column();
    const FoldedColumn& texts = m_data->foldedDisplay(*m_format);
    std::unordered_set<std::string> passing;
    bool blanks = false;
    const RowBits& bits = *m_mask;
    for (std::size_t w = 0; w < bits.size(); ++w) {
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
            const std::size_t row = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
            const std::string_view text = texts.at(row);
            if (c.isNull(row) || text.empty())
                blanks = true;
            else
                passing.emplace(text);
        }
    }
    values.removeIf([&](const QString& value) {
        return value.isEmpty() ? !blanks : !passing.contains(foldText(value));
    });
    return values;
}

} // namespace grid
