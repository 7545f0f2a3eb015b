#pragma once

#include "table/ValueKind.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace table {

// How a text column keeps its texts.
enum class TextForm {
    Plain,      // every row's text, back to back
    Dictionary, // each distinct text once, and per row the index of its text
};

// How a number column keeps its values.
enum class NumberForm {
    Cents,  // each value as a whole number of hundredths in 32 bits
    Double, // each value as a double
};

// A number column's values as hundredths: values[row] is the row's number, the very double that
// was appended (a count of hundredths divided by 100 rounds to the same double as the decimal
// text it stands for, and every value is checked when it comes in).
struct CentsNumbers {
    const std::int32_t* cents;
    double operator[](std::size_t row) const { return cents[row] / 100.0; }
};
struct DoubleNumbers {
    const double* values;
    double operator[](std::size_t row) const { return values[row]; }
};

// One typed column of a fully fetched result. Values live in one vector per storage class:
// texts as one contiguous UTF-8 buffer with offsets (a std::string or QString per cell costs
// more than twice the data), numbers as doubles, dates as Julian day numbers, date-times as
// milliseconds since the epoch (no time zone: the database's local value). Nulls are kept in a
// bit vector beside the values.
//
// A text column whose values repeat (a department, a function, a bank in every row of a
// payroll) keeps each distinct text once and a 32-bit index per row: the dictionary form. A
// column starts in it and turns plain, for good, at a check every 64Ki rows or at
// shrinkToFit() when the dictionary is no longer the smaller form (codes and names that are
// distinct per row). Either way the buffer holds "stored texts", each once, with their end
// offsets; in the plain form stored text i is row i's text.
//
// A number column keeps its values as 32-bit hundredths while every value is one within
// +-21,474,836.47 (amounts of money, hours, days and counts: nearly every number of a payroll),
// half the room of doubles; the first value that is not turns the column to doubles for good.
class Column {
public:
    Column(std::string name, ValueKind kind, int maxLength = 0);

    const std::string& name() const { return m_name; }
    QString qName() const { return QString::fromStdString(m_name); }
    ValueKind kind() const { return m_kind; }
    Storage storage() const { return storageOf(m_kind); }
    // Declared maximum length of a Text column in characters; 0 for every other kind.
    int maxLength() const { return m_maxLength; }
    std::size_t size() const { return m_size; }

    // Reserves room for rows (and, for text columns, for textBytes bytes of UTF-8) so that a
    // fetch of known size does not reallocate.
    void reserve(std::size_t rows, std::size_t textBytes = 0);
    // Call once every row is in: settles the text form and gives back the slack left by growth
    // (growth leaves up to half of a buffer unused, which would count against the memory of a
    // loaded grid) and the dictionary's lookup table.
    void shrinkToFit();
    void appendNull();
    void appendText(std::string_view utf8);
    void appendNumber(double value);
    void appendDate(std::int32_t julianDay);
    void appendDateTime(std::int64_t msecsSinceEpoch);

    bool isNull(std::size_t row) const { return (m_nulls[row >> 6] >> (row & 63)) & 1u; }
    std::string_view text(std::size_t row) const { return storedText(storedIndex(row)); }

    // Text storage for scans over a whole column. A scan tests each stored text once and, in
    // the dictionary form, maps the results to rows through textIndexes(); a null row's stored
    // text is empty (check isNull()).
    TextForm textForm() const { return m_textForm; }
    // Converts the column to a form and keeps it there (no later check changes it).
    void setTextForm(TextForm form);
    std::size_t storedTextCount() const { return m_ends.size(); }
    // Every row's text back to back, in bytes: what the plain form holds.
    std::size_t appendedTextBytes() const { return m_appendedTextBytes; }
    std::uint32_t storedIndex(std::size_t row) const
    {
        return m_textForm == TextForm::Dictionary ? m_ids[row] : static_cast<std::uint32_t>(row);
    }
    std::string_view storedText(std::size_t index) const
    {
        const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_bytes.data() + begin, m_ends[index] - begin);
    }
    // All stored texts back to back, and the end offset of each (stored text i spans
    // [ends[i-1], ends[i]), with ends[-1] taken as 0).
    std::string_view textBytes() const { return m_bytes; }
    const std::vector<std::uint32_t>& textEnds() const { return m_ends; }
    // Per row, the index of its stored text: dictionary form only (empty in the plain form).
    const std::vector<std::uint32_t>& textIndexes() const { return m_ids; }

    // Number storage. Loops over a whole column go through readNumbers(), which calls
    // read(values) once with a view of a type of its own per form (values[row] is the row's
    // double), so that the loop is compiled for each form and decides nothing per row. A null's
    // value is NaN or 0: check isNull().
    NumberForm numberForm() const { return m_numberForm; }
    template <typename Read> auto readNumbers(Read&& read) const
    {
        if (m_numberForm == NumberForm::Cents)
            return read(CentsNumbers{m_cents.data()});
        return read(DoubleNumbers{m_numbers.data()});
    }
    // Converts the column to doubles and keeps it so (no later value changes it).
    void keepNumbersAsDoubles();

    // Raw date storage (a null's slot holds 0: check isNull()).
    const std::vector<std::int32_t>& julianDays() const { return m_days; }
    const std::vector<std::int64_t>& msecs() const { return m_msecs; }
    const std::vector<std::uint64_t>& nullBits() const { return m_nulls; }
    double number(std::size_t row) const
    {
        return m_numberForm == NumberForm::Cents ? CentsNumbers{m_cents.data()}[row]
                                                 : m_numbers[row];
    }
    std::int32_t julianDay(std::size_t row) const { return m_days[row]; }
    std::int64_t msecsSinceEpoch(std::size_t row) const { return m_msecs[row]; }

    // Conveniences for callers that want Qt values; a null gives an empty/invalid value.
    QString textValue(std::size_t row) const;
    QDate dateValue(std::size_t row) const;
    QDateTime dateTimeValue(std::size_t row) const;
    // Any value as text, the way a data-access layer reads a column "as string": null is empty,
    // numbers in the C locale with up to 15 significant digits, dates as ISO text.
    QString asText(std::size_t row) const;

    // Bytes held by the column's storage (for memory figures).
    std::size_t memoryBytes() const;

private:
    void markNull(bool isNull);
    void appendStored(std::string_view utf8);
    std::uint32_t dictionaryIndex(std::string_view utf8);
    void rebuildLookup(std::size_t capacity);
    void checkTextForm();
    void settleTextForm();
    bool dictionaryIsSmaller() const;
    void toPlain();
    void toDictionary();

    std::string m_name;
    ValueKind m_kind;
    int m_maxLength;
    std::size_t m_size = 0;
    std::vector<std::uint64_t> m_nulls;
    std::string m_bytes;               // Text: the stored texts back to back
    std::vector<std::uint32_t> m_ends; // Text: end offset of each stored text in m_bytes
    NumberForm m_numberForm = NumberForm::Cents;
    std::vector<std::int32_t> m_cents; // Boolean, Integer, Float in the Cents form
    std::vector<double> m_numbers;     // Boolean, Integer, Float in the Double form
    std::vector<std::int32_t> m_days;  // Date
    std::vector<std::int64_t> m_msecs; // DateTime

    // The dictionary form: the stored text of each row, and while rows come in an
    // open-addressing table of the stored texts (per slot 32 bits of the text's hash above
    // its index + 1; 0 is a free slot).
    TextForm m_textForm = TextForm::Dictionary;
    bool m_textFormChosen = false;
    std::vector<std::uint32_t> m_ids;
    std::vector<std::uint64_t> m_lookup;
    std::size_t m_appendedTextBytes = 0; // what the plain form would hold
    std::size_t m_reservedTextBytes = 0; // the reserve() hint, for a turn to the plain form
};

} // namespace table
