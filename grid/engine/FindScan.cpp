#include "grid/engine/FindScan.h"

#include "grid/engine/ColumnData.h"
#include "grid/engine/FoldedColumn.h"
#include "grid/engine/GridEngine.h"
#include "grid/engine/ShownNumbers.h"
#include "grid/engine/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <unordered_map>

namespace grid {

namespace {

// Letters with accents below U+2000 (Latin, Greek, Cyrillic, Latin Extended Additional) and
// the letter each is written on, from their canonical decomposition; 0 for a combining accent,
// which is dropped. Made once.
constexpr char32_t accentTableEnd = 0x2000;

const std::array<char16_t, accentTableEnd>& baseLetters()
{
    static const auto table = [] {
        std::array<char16_t, accentTableEnd> bases{};
        for (char32_t c = 0; c < accentTableEnd; ++c) {
            bases[c] = static_cast<char16_t>(c);
            if (c < 0x80)
                continue;
            // A combining accent written after its letter goes, like the ones inside letters.
            if (QChar::category(c) == QChar::Mark_NonSpacing) {
                bases[c] = 0;
                continue;
            }
            const QString split =
                QString(QChar(static_cast<char16_t>(c))).normalized(QString::NormalizationForm_D);
            const bool marksOnly =
                split.size() > 1 && std::all_of(split.begin() + 1, split.end(), [](QChar m) {
                    return m.category() == QChar::Mark_NonSpacing;
                });
            if (marksOnly)
                bases[c] = split[0].unicode();
        }
        return bases;
    }();
    return table;
}

std::size_t wordsFor(std::size_t rows)
{
    return (rows + 63) / 64;
}

// Sets the bits of the rows not found yet that the test finds.
template <typename Test> void markRows(RowBits& found, std::size_t rows, Test test)
{
    for (std::size_t w = 0; w < found.size(); ++w) {
        if (found[w] == ~std::uint64_t{0})
            continue; // found in an earlier column
        const std::size_t base = w * 64;
        const std::size_t end = std::min(rows, base + 64);
        std::uint64_t word = found[w];
        for (std::size_t row = base; row < end; ++row)
            if (!((word >> (row - base)) & 1u) && test(row))
                word |= std::uint64_t{1} << (row - base);
        found[w] = word;
    }
}

void findInTexts(const FoldedColumn& texts, const FindText& find, RowBits& found)
{
    std::string scratch;
    if (const std::uint32_t* indexes = texts.indexes()) {
        // Each distinct text once, then every row looks its text's answer up.
        std::vector<std::uint8_t> hit(texts.storedCount());
        bool any = false;
        for (std::size_t i = 0; i < hit.size(); ++i) {
            hit[i] = find.inFolded(texts.storedAt(i), scratch) ? 1 : 0;
            any = any || hit[i];
        }
        if (any)
            markRows(found, texts.size(), [&](std::size_t row) { return hit[indexes[row]] != 0; });
        return;
    }
    markRows(found, texts.size(),
             [&](std::size_t row) { return find.inFolded(texts.at(row), scratch); });
}

// The key as a number's shortest text (std::to_chars, "." for the decimal point) would hold it,
// or nothing when no number can show it: most searches are for names.
std::optional<std::string> numberKey(const std::string& key, const CellFormat& format)
{
    const std::string point = findKey(format.locale().decimalPoint());
    std::string out;
    for (std::size_t i = 0; i < key.size();) {
        if (!point.empty() && key.compare(i, point.size(), point) == 0) {
            out += '.';
            i += point.size();
            continue;
        }
        const char c = key[i];
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e'))
            return std::nullopt;
        out += c;
        ++i;
    }
    return out;
}

// The shown text of every row is not written: a row is tested only when its shown text holds
// every character of the key (the column's symbols, made on the first find that may meet a
// number), and a key of one character is settled by that alone. Most keys hold a few digits and a
// decimal point that most rows lack, so few rows are written, and those mostly without
// std::to_chars.
void findInNumbers(const ColumnData& data, const FindText& find, const CellFormat& format,
                   RowBits& found)
{
    const std::optional<std::string> key = numberKey(find.key(), format);
    if (!key)
        return;
    const std::string_view wanted = *key;
    const std::uint16_t wantedSymbols = numberSymbolsOf(wanted);
    const bool symbolsSettle = wanted.size() == 1 && isNumberSymbol(wanted.front());
    const std::vector<std::uint16_t>& symbols = data.numberSymbols();
    const table::Column& column = data.column();
    const std::size_t rows = symbols.size();
    for (std::size_t w = 0; w < found.size(); ++w) {
        if (found[w] == ~std::uint64_t{0})
            continue;
        const std::size_t base = w * 64;
        std::uint64_t candidates =
            rowsHoldingSymbols(symbols.data() + base, std::min<std::size_t>(64, rows - base),
                               wantedSymbols)
            & ~found[w];
        if (symbolsSettle) {
            found[w] |= candidates;
            continue;
        }
        for (; candidates != 0; candidates &= candidates - 1) {
            const int bit = std::countr_zero(candidates);
            char text[shownNumberCapacity];
            const std::size_t length =
                writeShownNumber(column.number(base + static_cast<std::size_t>(bit)), text);
            if (std::string_view(text, length).find(wanted) != std::string_view::npos)
                found[w] |= std::uint64_t{1} << bit;
        }
    }
}

// Dates and other values that repeat a lot: each distinct value's shown text is tested once.
// Days (and true/false) are looked up in a table over the column's span of values when that span
// is not much larger than the column, which spares a hash lookup per row.
void findInShownValues(const table::Column& column, const FindText& find, const CellFormat& format,
                       RowBits& found)
{
    const table::Storage storage = column.storage();
    const auto valueOf = [&](std::size_t row) -> std::int64_t {
        return storage == table::Storage::Date ? column.julianDay(row)
               : storage == table::Storage::DateTime
                   ? column.msecsSinceEpoch(row)
                   : static_cast<std::int64_t>(column.number(row) != 0);
    };
    std::string scratch;
    const auto holds = [&](std::size_t row) {
        return find.inFolded(foldText(format.text(column, row)), scratch);
    };
    const std::size_t rows = column.size();
    std::int64_t low = 0;
    std::int64_t high = -1;
    if (storage != table::Storage::DateTime) {
        for (std::size_t row = 0; row < rows; ++row) {
            if (column.isNull(row))
                continue;
            const std::int64_t value = valueOf(row);
            if (high < low) {
                low = high = value;
            } else {
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
    }
    if (high >= low
        && static_cast<std::uint64_t>(high - low) <= std::max<std::size_t>(rows, 4096)) {
        constexpr std::int8_t untested = -1;
        std::vector<std::int8_t> tested(static_cast<std::size_t>(high - low) + 1, untested);
        markRows(found, rows, [&](std::size_t row) {
            if (column.isNull(row))
                return false;
            std::int8_t& answer = tested[static_cast<std::size_t>(valueOf(row) - low)];
            if (answer == untested)
                answer = holds(row) ? 1 : 0;
            return answer != 0;
        });
        return;
    }
    std::unordered_map<std::int64_t, bool> tested;
    markRows(found, rows, [&](std::size_t row) {
        if (column.isNull(row))
            return false;
        auto it = tested.find(valueOf(row));
        if (it == tested.end())
            it = tested.emplace(valueOf(row), holds(row)).first;
        return it->second;
    });
}

} // namespace

void dropAccents(std::string_view folded, std::string& out)
{
    out.clear();
    const auto& bases = baseLetters();
    const auto* p = reinterpret_cast<const unsigned char*>(folded.data());
    const auto* end = p + folded.size();
    while (p < end) {
        char32_t c = *p;
        int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        if (more > 0)
            c &= more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07;
        ++p;
        for (; more > 0 && p < end; --more, ++p)
            c = (c << 6) | (*p & 0x3F);
        if (c >= accentTableEnd)
            appendUtf8(out, c);
        else if (bases[c] != 0)
            appendUtf8(out, bases[c]);
    }
}

std::string findKey(const QString& text)
{
    std::string key;
    dropAccents(foldText(text), key);
    return key;
}

FindText::FindText(const QString& text) : m_key(findKey(text)), m_asciiKey(isAscii(m_key))
{
}

bool FindText::inFolded(std::string_view folded, std::string& scratch) const
{
    if (folded.size() < m_key.size() && m_asciiKey)
        return false; // dropping accents only shortens a text
    if (isAscii(folded))
        return folded.find(m_key) != std::string_view::npos;
    dropAccents(folded, scratch);
    return scratch.find(m_key) != std::string::npos;
}

RowBits findRows(const GridEngine& engine, const QString& text)
{
    const auto rows = static_cast<std::size_t>(engine.loadedRowCount());
    RowBits found(wordsFor(rows), 0);
    const FindText find(text);
    if (find.isEmpty())
        return found;
    const CellFormat& format = engine.cellFormat();
    for (int column = 0; column < engine.columnCount(); ++column) {
        const ColumnData* data = engine.columnData(column);
        if (!data)
            continue; // a field the table lacks shows empty cells
        const table::Column& values = data->column();
        if (data->isText())
            findInTexts(data->folded(), find, found);
        else if (values.storage() == table::Storage::Number
                 && values.kind() != table::ValueKind::Boolean)
            findInNumbers(*data, find, format, found);
        else
            findInShownValues(values, find, format, found);
    }
    return found;
}

QList<std::pair<qsizetype, qsizetype>> findSpans(const QString& shown, const QString& text)
{
    QList<std::pair<qsizetype, qsizetype>> spans;
    const std::string key = findKey(text);
    if (key.empty())
        return spans;
    // The shown text's key, with the shown position each of its bytes comes from.
    std::string keyed;
    std::vector<qsizetype> from;
    for (qsizetype i = 0; i < shown.size();) {
        const qsizetype units = shown[i].isHighSurrogate() && i + 1 < shown.size() ? 2 : 1;
        const std::string piece = findKey(shown.mid(i, units));
        keyed += piece;
        from.insert(from.end(), piece.size(), i);
        i += units;
    }
    from.push_back(shown.size());
    for (std::size_t at = keyed.find(key); at != std::string::npos;
         at = keyed.find(key, at + key.size())) {
        const qsizetype start = from[at];
        qsizetype stop = from[at + key.size()];
        if (stop <= start) // the key ends inside one shown character
            stop = start + 1;
        spans.append({start, stop - start});
    }
    return spans;
}

} // namespace grid
