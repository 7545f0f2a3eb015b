/*
 * Generates payroll-like tables in memory without randomness. Each cell is computed from its row
 * and column numbers through mix, so every run and every pass produces the same values.
 * makePayroll builds the text columns, then the number columns, then the date columns, and
 * optionally a names column, sizing each one before filling it. utf8Size measures a table's cells
 * as text, so the result can be compared with the table's memory.
 */
#include "bench/common/SampleTables.h"

#include <QDate>

#include <array>
#include <cstdio>
#include <string>

namespace bench {

namespace {

// Row numbers map onto this many people. The name, department and marca column all derive from the
// same person, so one person's values agree across columns.
constexpr std::size_t people = 50000;

// There are 36 surnames and 32 first names; distinctName's bounds depend on these counts.
const std::array surnames{
    "POPESCU", "IONESCU",    "POPA",   "RADU",   "DUMITRU",       "STAN",   "STOICA",  "GHEORGHE",
    "MATEI",   "CONSTANTIN", "MARIN",  "ȘERBAN", "IONIȚĂ",        "TUDOR",  "DINU",    "NISTOR",
    "ENACHE",  "MUNTEANU",   "FLOREA", "BĂLAN",  "IONESCU-ȚEPEȘ", "SANDU",  "CRISTEA", "MIHAI",
    "ZAHARIA", "ION",        "LUPU",   "NEAGU",  "ANGHEL",        "VASILE", "OPREA",   "DRĂGHICI",
    "PÎRVU",   "ȚĂRANU",     "BARBU",  "COMAN"};
const std::array firstNames{
    "ION",     "MARIA",    "ANDREI",   "ELENA",   "MIHAI",  "IOANA",   "ALEXANDRU",  "ANA",
    "ȘTEFAN",  "CRISTINA", "GHEORGHE", "ADRIANA", "VASILE", "DANIELA", "CONSTANTIN", "GABRIELA",
    "NICOLAE", "MIHAELA",  "DUMITRU",  "ALINA",   "FLORIN", "RALUCA",  "BOGDAN",     "ROXANA",
    "CĂTĂLIN", "LAURA",    "IONUȚ",    "OANA",    "RĂZVAN", "ANDREEA", "COSMIN",     "ȘTEFANIA"};

// A cheap deterministic mix, so every run sees the same data.
std::uint64_t mix(std::uint64_t x)
{
    // The shift-xor and multiply steps spread every input bit over the whole word, so neighbouring
    // row numbers give unrelated values.
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

std::string personName(std::size_t person)
{
    // Separate bit ranges of one hash pick the surname, the first names and the initial, so these
    // choices vary independently.
    const std::uint64_t h = mix(person + 17);
    std::string name = surnames[h % surnames.size()];
    name += ' ';
    name += firstNames[(h >> 8) % firstNames.size()];
    // Two first names for some, and a distinguishing initial: ~50,000 distinct people.
    if ((h >> 16) % 3 == 0) {
        name += ' ';
        name += firstNames[(h >> 24) % firstNames.size()];
    }
    name += ' ';
    name += static_cast<char>('A' + (h >> 32) % 26);
    name += '.';
    return name;
}

// Name number `person` of a list where every number below 36 x 32 x 32 x 26 is a name of its
// own: surname, two first names, an initial.
std::string distinctName(std::size_t person)
{
    // Splits the number in mixed radix 36, 32, 32, 26. Person 0 gives "POPESCU ION ION A.". Person
    // 36 gives "POPESCU MARIA ION A.", because 36 / 36 = 1 picks firstNames[1]. Numbers past the
    // full product repeat earlier names.
    std::string name = surnames[person % surnames.size()];
    person /= surnames.size();
    name += ' ';
    name += firstNames[person % firstNames.size()];
    person /= firstNames.size();
    name += ' ';
    name += firstNames[person % firstNames.size()];
    person /= firstNames.size();
    name += ' ';
    name += static_cast<char>('A' + person % 26);
    name += '.';
    return name;
}

// The comma-below s and t written with a cedilla instead (Ș U+0218 -> Ş U+015E, and so on).
std::string withCedillas(std::string text)
{
    // Each 0xC8 lead byte is rewritten only when its second byte lies in 0x98..0x9B. The lead byte
    // becomes 0xC5 and the second byte comes from cedilla at the same offset, so the string keeps
    // its length.
    for (std::size_t at = text.find('\xC8'); at != std::string::npos;
         at = text.find('\xC8', at + 1)) {
        // A lead byte at the very end has no second byte to inspect.
        if (at + 1 >= text.size())
            break;
        const auto tail = static_cast<unsigned char>(text[at + 1]);
        if (tail < 0x98 || tail > 0x9B)
            continue;
        static const unsigned char cedilla[] = {0x9E, 0x9F, 0xA2, 0xA3};
        text[at] = '\xC5';
        text[at + 1] = static_cast<char>(cedilla[tail - 0x98]);
    }
    return text;
}

table::Column namesColumn(std::size_t rows, std::size_t distinct)
{
    table::Column column("nume_anterior", table::ValueKind::Text, 60);
    // The same row always gives the same name, so the size pass and the fill pass agree.
    const auto value = [&](std::size_t row) {
        const std::uint64_t h = mix(row + 99);
        const std::string name = distinctName(h % distinct);
        // The high bits send about one row in ten to the cedilla spelling, which does not change
        // the byte count.
        return (h >> 40) % 10 == 0 ? withCedillas(name) : name;
    };
    std::size_t bytes = 0;
    for (std::size_t row = 0; row < rows; ++row)
        bytes += value(row).size();
    column.reserve(rows, bytes);
    for (std::size_t row = 0; row < rows; ++row)
        column.appendText(value(row));
    return column;
}

std::string textValue(int column, std::size_t row)
{
    // The row's person fixes the name, department, personal code, account and job columns, so rows
    // of one person repeat those texts. The document column is different on every row.
    const std::size_t person = mix(row) % people;
    char buffer[64];
    switch (column) {
    case 0:
        return personName(person);
    case 1:
        // Gives departments 00 to 49.
        std::snprintf(buffer, sizeof buffer, "DEPARTAMENTUL %02u",
                      static_cast<unsigned>(mix(person + 3) % 50));
        break;
    case 2:
        std::snprintf(buffer, sizeof buffer, "DOC-%09zu", row);
        break;
    case 3:
        std::snprintf(buffer, sizeof buffer, "%013llu",
                      static_cast<unsigned long long>(1800101000000ULL + person * 7919));
        break;
    case 4:
        // For example, person 5 gives "RO05BTRL0000000000000005".
        std::snprintf(buffer, sizeof buffer, "RO%02uBTRL%016zu", static_cast<unsigned>(person % 97),
                      person);
        break;
    case 5:
        std::snprintf(buffer, sizeof buffer, "Funcția %u",
                      static_cast<unsigned>(mix(person + 5) % 200));
        break;
    case 6:
        // About one person in four gets the first text.
        return (mix(person + 6) % 4 == 0) ? std::string("Contract pe durată determinată")
                                          : std::string("Normă întreagă");
    default:
        // Columns past 6 take their codes from the row and column, not from the person.
        std::snprintf(buffer, sizeof buffer, "Cod %u/%d",
                      static_cast<unsigned>(mix(row + static_cast<std::size_t>(column)) % 1000),
                      column);
        break;
    }
    return buffer;
}

double numberValue(int column, std::size_t row)
{
    // row * 64 + column gives each column its own hash input while there are fewer than 64 number
    // columns.
    const std::uint64_t h = mix(row * 64 + static_cast<std::size_t>(column));
    if (column == 0)
        return static_cast<double>(mix(row) % people + 1); // marca
    // Amounts run from 0.00 to 9999.99.
    return static_cast<double>(h % 1000000) / 100.0;
}

bool numberIsNull(int column, std::size_t row)
{
    // Column 0 is never null. Other columns are null for about one row in ten, and the +7 keeps
    // this draw apart from the value's own hash input.
    return column > 0 && mix(row * 64 + static_cast<std::size_t>(column) + 7) % 10 == 0;
}

std::int32_t dateValue(int column, std::size_t row)
{
    // Days count from 2015-01-01: column 0 spans 120 days and the others 3650. The base is
    // computed once.
    static const std::int32_t base = static_cast<std::int32_t>(QDate(2015, 1, 1).toJulianDay());
    return base
           + static_cast<std::int32_t>(mix(row * 8 + static_cast<std::size_t>(column))
                                       % (column == 0 ? 120 : 3650));
}

std::string columnName(const char* prefix, int index)
{
    return std::string(prefix) + std::to_string(index);
}

} // namespace

std::shared_ptr<table::Table> makePayroll(const Shape& shape)
{
    std::vector<table::Column> columns;
    static const std::array textNames{"nume_prenume", "departament", "document",    "cnp",
                                      "iban",         "functie",     "tip_contract"};
    for (int t = 0; t < shape.texts; ++t) {
        // Text columns past the seven named ones become text7, text8 and so on.
        const std::string name = t < static_cast<int>(textNames.size())
                                     ? textNames[static_cast<std::size_t>(t)]
                                     : columnName("text", t);
        table::Column column(name, table::ValueKind::Text, 60);
        // Two passes (size, then fill) so the buffers are allocated once, as a fetch of known
        // size would.
        std::size_t bytes = 0;
        for (std::size_t row = 0; row < shape.rows; ++row)
            bytes += textValue(t, row).size();
        column.reserve(shape.rows, bytes);
        for (std::size_t row = 0; row < shape.rows; ++row)
            column.appendText(textValue(t, row));
        columns.push_back(std::move(column));
    }
    for (int n = 0; n < shape.numbers; ++n) {
        // Column 0 is the integer "marca"; the others are floats named suma1, suma2 and so on.
        table::Column column(n == 0 ? std::string("marca") : columnName("suma", n),
                             n == 0 ? table::ValueKind::Integer : table::ValueKind::Float);
        column.reserve(shape.rows);
        for (std::size_t row = 0; row < shape.rows; ++row) {
            if (numberIsNull(n, row))
                column.appendNull();
            else
                column.appendNumber(numberValue(n, row));
        }
        columns.push_back(std::move(column));
    }
    for (int d = 0; d < shape.dates; ++d) {
        table::Column column(d == 0 ? std::string("luna") : columnName("data", d),
                             table::ValueKind::Date);
        column.reserve(shape.rows);
        // Date columns never hold nulls.
        for (std::size_t row = 0; row < shape.rows; ++row)
            column.appendDate(dateValue(d, row));
        columns.push_back(std::move(column));
    }
    if (shape.distinctNames > 0)
        columns.push_back(namesColumn(shape.rows, shape.distinctNames));
    auto table = std::make_shared<table::Table>(std::move(columns));
    table->shrinkToFit();
    return table;
}

std::size_t utf8Size(const table::Table& table)
{
    std::size_t total = 0;
    char buffer[40];
    for (const table::Column& column : table.columns()) {
        for (std::size_t row = 0; row < column.size(); ++row) {
            if (column.isNull(row))
                continue;
            switch (column.storage()) {
            case table::Storage::Text:
                total += column.text(row).size();
                break;
            case table::Storage::Number:
                // snprintf returns the printed length, so 1234.5 counts 6.
                total += static_cast<std::size_t>(
                    std::snprintf(buffer, sizeof buffer, "%.15g", column.number(row)));
                break;
            case table::Storage::Date:
                total += 10;
                break;
            case table::Storage::DateTime:
                // A date-time counts 13 characters more than a date.
                total += 23;
                break;
            }
        }
    }
    return total;
}

} // namespace bench
