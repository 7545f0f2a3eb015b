/*
 * Turns column filters into row masks: one bit per row in 64-bit words, where bit r%64 of word
 * r/64 stands for row r. scanColumnFilter scans each condition of a filter over the column and
 * joins the masks word by word. scanCondition picks a scan first by operator, then by the column's
 * storage. Blank, list, LIKE and boolean equality use folded text; text order uses locale ranks;
 * the rest use typed numbers, days or milliseconds. Bits past the last row are kept clear, and
 * nulls are cleared from matches except where a negation inverts the mask afterwards and so sets
 * them.
 */
#include "grid/engine/FilterScan.h"

#include "grid/engine/LikePattern.h"
#include "table/DayNumbers.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace grid {

namespace {

std::size_t wordsFor(std::size_t rows)
{
    return (rows + 63) / 64;
}

// Clears the bits past the last row, so that counting and negation stay exact.
void trimTail(RowBits& bits, std::size_t rows)
{
    // With 70 rows there are two words, and 70 % 64 = 6. The mask 0x3F then keeps bits 0 to 5 of
    // the last word, which are rows 64 to 69. A row count that is a multiple of 64 fills the last
    // word and needs no trim.
    if (rows % 64 != 0 && !bits.empty())
        bits.back() &= (std::uint64_t{1} << (rows % 64)) - 1;
}

// Negation also sets the padding bits, hence the trim; without it, the padding would read as
// matching rows.
void invert(RowBits& bits, std::size_t rows)
{
    for (std::uint64_t& w : bits)
        w = ~w;
    trimTail(bits, rows);
}

void clearNulls(RowBits& bits, const table::Column& column)
{
    // One null word is read per result word, so the column's null bits must span at least as many
    // words as the mask.
    const std::vector<std::uint64_t>& nulls = column.nullBits();
    for (std::size_t w = 0; w < bits.size(); ++w)
        bits[w] &= ~nulls[w];
}

RowBits noRows(std::size_t rows)
{
    return RowBits(wordsFor(rows), 0);
}

template <typename Predicate> RowBits scanRows(std::size_t rows, Predicate keep)
{
    RowBits bits(wordsFor(rows), 0);
    for (std::size_t w = 0; w < bits.size(); ++w) {
        const std::size_t base = w * 64;
        const std::size_t end = std::min(rows, base + 64);
        std::uint64_t word = 0;
        for (std::size_t row = base; row < end; ++row)
            word |= static_cast<std::uint64_t>(keep(row) ? 1 : 0) << (row - base);
        bits[w] = word;
    }
    return bits;
}

// The rows whose folded text the predicate keeps, in one pass over the stored texts carrying
// the running start offset (no second offset load per text). A dictionary column's distinct
// texts are tested once each (fifty departments rather than a million rows), then each row
// looks up its text's answer.
template <typename Predicate> RowBits scanTexts(const FoldedColumn& texts, Predicate keep)
{
    const char* bytes = texts.storedBytes();
    const std::uint32_t* ends = texts.storedEnds();
    const std::size_t rows = texts.size();
    RowBits bits(wordsFor(rows), 0);
    // ends holds each stored text's end offset, so a text runs from the previous end to its own.
    // For example, stored "HR" and "IT" give ends {2,4}, and the second text is bytes 2 to 4.
    if (const std::uint32_t* indexes = texts.indexes()) {
        // One answer is kept per distinct stored text; below, each row reads it through its
        // dictionary index.
        std::vector<std::uint8_t> kept(texts.storedCount());
        std::uint32_t begin = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            kept[i] = keep(std::string_view(bytes + begin, ends[i] - begin)) ? 1 : 0;
            begin = ends[i];
        }
        for (std::size_t w = 0; w < bits.size(); ++w) {
            const std::size_t base = w * 64;
            const std::size_t end = std::min(rows, base + 64);
            std::uint64_t word = 0;
            for (std::size_t row = base; row < end; ++row)
                word |= static_cast<std::uint64_t>(kept[indexes[row]]) << (row - base);
            bits[w] = word;
        }
        return bits;
    }
    // Without a dictionary there is one stored text per row, in row order, so the running begin
    // follows the rows.
    std::uint32_t begin = 0;
    for (std::size_t w = 0; w < bits.size(); ++w) {
        const std::size_t base = w * 64;
        const std::size_t end = std::min(rows, base + 64);
        std::uint64_t word = 0;
        for (std::size_t row = base; row < end; ++row) {
            const std::uint32_t stop = ends[row];
            word |= static_cast<std::uint64_t>(
                        keep(std::string_view(bytes + begin, stop - begin)) ? 1 : 0)
                    << (row - base);
            begin = stop;
        }
        bits[w] = word;
    }
    return bits;
}

RowBits scanLike(const FoldedColumn& texts, const std::string& pattern)
{
    // The shape typed most ("ion%"): a plain prefix.
    if (pattern.size() > 1 && pattern.back() == '%'
        && pattern.find_first_of("%_") == pattern.size() - 1) {
        const std::string_view prefix(pattern.data(), pattern.size() - 1);
        return scanTexts(texts, [prefix](std::string_view s) { return s.starts_with(prefix); });
    }
    const LikePattern like(pattern);
    return scanTexts(texts, [&like](std::string_view s) { return like.matches(s); });
}

RowBits scanEqualText(const FoldedColumn& texts, const std::string& value)
{
    const std::string_view v = value;
    return scanTexts(texts, [v](std::string_view s) { return s == v; });
}

RowBits scanBlank(const ColumnData& data)
{
    const table::Column& column = data.column();
    // A non-text column is blank only where it is null, so its null words are used as the mask
    // unchanged.
    if (!data.isText())
        return RowBits(column.nullBits().begin(), column.nullBits().end());
    RowBits bits = scanTexts(data.folded(), [](std::string_view s) { return s.empty(); });
    return bits; // nulls hold empty texts, so they are in already
}

RowBits scanInList(const ColumnFilter&, const FilterCondition& condition, const ColumnData& data,
                   const CellFormat& format)
{
    // An empty listed value asks for blanks; the other values are folded into a set. For example,
    // {"HR", ""} gives wanted = {folded "HR"} and blanks = true.
    std::unordered_set<std::string> wanted;
    bool blanks = false;
    for (const QString& value : condition.values) {
        if (value.isEmpty())
            blanks = true;
        else
            wanted.insert(foldText(value));
    }
    const FoldedColumn& texts = data.foldedDisplay(format);
    std::string probe;
    RowBits bits = scanTexts(texts, [&](std::string_view s) {
        // Empty shown texts are left to the blank scan, so an empty text can match only when
        // blanks are listed.
        if (s.empty())
            return false;
        // The set holds std::string, so each text is copied into one reused buffer for the lookup.
        probe.assign(s);
        return wanted.contains(probe);
    });
    // The blank rows are ORed in; for a non-text column, these are its nulls.
    if (blanks) {
        const RowBits blank = scanBlank(data);
        for (std::size_t w = 0; w < bits.size(); ++w)
            bits[w] |= blank[w];
    }
    return bits;
}

// Equality and order on the column's own values (nulls never meet them).
template <typename Compare>
RowBits scanCompare(FilterOperator op, std::size_t rows, Compare compare)
{
    // Each case turns the three-way compare into a row test. compare returns 0 for a match and a
    // value below 0 when the row's value is lower.
    switch (op) {
    case FilterOperator::Equal:
        return scanRows(rows, [&](std::size_t r) { return compare(r) == 0; });
    case FilterOperator::Less:
        return scanRows(rows, [&](std::size_t r) { return compare(r) < 0; });
    case FilterOperator::LessOrEqual:
        return scanRows(rows, [&](std::size_t r) { return compare(r) <= 0; });
    case FilterOperator::Greater:
        return scanRows(rows, [&](std::size_t r) { return compare(r) > 0; });
    case FilterOperator::GreaterOrEqual:
        return scanRows(rows, [&](std::size_t r) { return compare(r) >= 0; });
    // Operators without an order, such as NotEqual (which scanCondition handles by negating
    // Equal), match nothing here.
    default:
        return noRows(rows);
    }
}

RowBits scanTextOrder(FilterOperator op, const QString& value, const ColumnData& data,
                      const CellFormat& format)
{
    const TextRank& rank = data.rank(format.locale());
    const std::vector<std::uint32_t>& ranks = rank.ranks();
    const std::size_t rows = data.size();
    // Ranks of the values collating before / up to the typed value (ignoring case).
    const std::uint32_t lower = rank.lowerBound(value);
    const std::uint32_t upper = rank.upperBound(value);
    RowBits bits;
    switch (op) {
    case FilterOperator::Less:
        bits = scanRows(rows, [&](std::size_t r) { return ranks[r] < lower; });
        break;
    case FilterOperator::LessOrEqual:
        bits = scanRows(rows, [&](std::size_t r) { return ranks[r] < upper; });
        break;
    case FilterOperator::Greater:
        bits = scanRows(rows, [&](std::size_t r) { return ranks[r] >= upper; });
        break;
    // GreaterOrEqual lands here, as does any other operator that reaches this scan.
    default:
        bits = scanRows(rows, [&](std::size_t r) { return ranks[r] >= lower; });
        break;
    }
    // Null rows were ranked and tested like the rest, so they are removed here.
    clearNulls(bits, data.column());
    return bits;
}

RowBits scanTyped(FilterOperator op, const QString& value, const ColumnData& data,
                  const CellFormat& format)
{
    const table::Column& column = data.column();
    const std::size_t rows = data.size();
    RowBits bits;
    switch (column.storage()) {
    case table::Storage::Text:
        // Text equality compares folded texts directly. Every other operator orders by locale rank
        // and returns from there, with its nulls already cleared.
        if (op == FilterOperator::Equal)
            bits = scanEqualText(data.folded(), foldText(value));
        else
            return scanTextOrder(op, value, data, format);
        break;
    case table::Storage::Number: {
        const std::optional<double> typed = format.parseNumber(value);
        // An operand the locale cannot read as a number matches no row.
        if (!typed)
            return noRows(rows);
        const double v = *typed;
        bits = column.readNumbers([&](const auto numbers) {
            return scanCompare(op, rows, [&](std::size_t r) {
                const double x = numbers[r];
                // Values that the display shows alike count as equal. Equal therefore follows the
                // shown number, and Less and Greater skip such values.
                return sameDisplayedNumber(x, v) ? 0 : (x < v ? -1 : 1);
            });
        });
        break;
    }
    case table::Storage::Date: {
        const std::optional<std::int32_t> typed = format.parseDate(value);
        if (!typed)
            return noRows(rows);
        const std::int32_t v = *typed;
        const std::vector<std::int32_t>& days = column.julianDays();
        bits = scanCompare(
            op, rows, [&](std::size_t r) { return days[r] == v ? 0 : (days[r] < v ? -1 : 1); });
        break;
    }
    case table::Storage::DateTime: {
        // A typed date stands for the whole day.
        const std::optional<std::int32_t> typed = format.parseDate(value);
        if (!typed)
            return noRows(rows);
        // This is the typed day's start in milliseconds since the Unix epoch: the epoch's own day
        // gives 0, and the next day gives msPerDay.
        const std::int64_t start = (*typed - table::julianDayOfUnixEpoch) * table::msPerDay;
        const std::vector<std::int64_t>& msecs = column.msecs();
        bits = scanCompare(op, rows, [&](std::size_t r) {
            // Any time within [start, start + msPerDay) compares equal. Equal thus keeps the whole
            // day, Less keeps what comes before it, and Greater keeps what comes after.
            return msecs[r] < start ? -1 : (msecs[r] >= start + table::msPerDay ? 1 : 0);
        });
        break;
    }
    }
    // Null rows were tested like the rest above; clearing them keeps them out of every typed
    // match.
    clearNulls(bits, column);
    return bits;
}

// A number or date column takes only operands typed in the locale's formats; anything else
// matches no row, whatever the operator.
bool operandReadable(const QString& value, const ColumnData& data, const CellFormat& format)
{
    switch (data.column().storage()) {
    case table::Storage::Text:
        return true;
    case table::Storage::Number:
        // A boolean column is compared on its shown text, so any operand is readable there.
        return data.column().kind() == table::ValueKind::Boolean
               || format.parseNumber(value).has_value();
    case table::Storage::Date:
    case table::Storage::DateTime:
        return format.parseDate(value).has_value();
    }
    return false;
}

RowBits scanCondition(const ColumnFilter& filter, const FilterCondition& condition,
                      const ColumnData& data, const CellFormat& format)
{
    const std::size_t rows = data.size();
    const bool boolean = data.column().kind() == table::ValueKind::Boolean;
    RowBits bits;
    switch (condition.op) {
    case FilterOperator::IsBlank:
        return scanBlank(data);
    case FilterOperator::IsNotBlank:
        bits = scanBlank(data);
        // The blank mask includes nulls, so after inversion no null passes IsNotBlank.
        invert(bits, rows);
        return bits;
    case FilterOperator::InList:
        return scanInList(filter, condition, data, format);
    case FilterOperator::Like:
    case FilterOperator::NotLike:
        bits = scanLike(data.foldedDisplay(format), foldText(condition.value));
        // Nulls are cleared before the inversion, so Like never keeps a null and NotLike always
        // does.
        clearNulls(bits, data.column());
        if (condition.op == FilterOperator::NotLike)
            invert(bits, rows);
        return bits;
    case FilterOperator::NotEqual:
        // An operand that cannot be read matches no row, even under NotEqual. Negating an empty
        // Equal would instead have kept every row.
        if (!operandReadable(condition.value, data, format))
            return noRows(rows);
        // Equal clears nulls, so the inversion keeps every null: a null counts as different from
        // any value.
        bits = scanCondition(filter, {FilterOperator::Equal, condition.value, {}}, data, format);
        invert(bits, rows);
        return bits;
    default:
        // A boolean column is matched on its folded shown text rather than on the stored number.
        if (boolean && condition.op == FilterOperator::Equal) {
            bits = scanEqualText(data.foldedDisplay(format), foldText(condition.value));
            clearNulls(bits, data.column());
            return bits;
        }
        // Equal and the orderings go by storage type.
        return scanTyped(condition.op, condition.value, data, format);
    }
}

} // namespace

RowBits allRows(std::size_t rows)
{
    RowBits bits(wordsFor(rows), ~std::uint64_t{0});
    trimTail(bits, rows);
    return bits;
}

void andInto(RowBits& into, const RowBits& other)
{
    // Only into's words are walked, so other must be at least as long.
    for (std::size_t w = 0; w < into.size(); ++w)
        into[w] &= other[w];
}

RowBits scanColumnFilter(const ColumnFilter& filter, const ColumnData& data,
                         const CellFormat& format)
{
    const std::size_t rows = data.size();
    const bool any = filter.join == ColumnFilter::Join::Or;
    // An empty filter keeps every row under And and no row under Or.
    RowBits result = any ? noRows(rows) : allRows(rows);
    for (const FilterCondition& condition : filter.conditions) {
        const RowBits bits = scanCondition(filter, condition, data, format);
        for (std::size_t w = 0; w < result.size(); ++w)
            result[w] = any ? (result[w] | bits[w]) : (result[w] & bits[w]);
    }
    return result;
}

RowBits scanMissingColumn(const ColumnFilter& filter, std::size_t rows)
{
    const bool any = filter.join == ColumnFilter::Join::Or;
    // A missing column reads as all nulls, so every row answers each condition the same way, and
    // the mask is either all rows or none. And starts true and Or starts false.
    bool keep = !any;
    for (const FilterCondition& condition : filter.conditions) {
        // These are the operators a null meets, as in scanCondition: blank, the two negations
        // (whose inversion sets nulls), and a list holding the empty value.
        const bool meets =
            condition.op == FilterOperator::IsBlank || condition.op == FilterOperator::NotEqual
            || condition.op == FilterOperator::NotLike
            || (condition.op == FilterOperator::InList && condition.values.contains(QString()));
        keep = any ? (keep || meets) : (keep && meets);
    }
    return keep ? allRows(rows) : noRows(rows);
}

} // namespace grid
