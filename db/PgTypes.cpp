#include "db/PgTypes.h"

#include <array>

namespace db {

namespace {

using table::ValueKind;

// The one place that says which PostgreSQL type falls in which class (OIDs from pg_type.dat,
// fixed since PostgreSQL 8). Types not listed (enums, arrays, uuid of extensions, geometric,
// network, range and user types) are read as their text form and count as long text: that is
// how a client without special support for them would show them.
struct TypeEntry {
    unsigned oid;
    TypeClass typeClass;
    TextFormat format;
    const char* kindName;
    ValueKind naturalKind;
    int maxLength = 0;
};

constexpr std::array kTypes{
    // Texts. varchar and bpchar (oids 1043, 1042) are decided by their modifier below:
    // with a length they are bounded text, without one (plain varchar, bpchar) long text.
    TypeEntry{18, TypeClass::BoundedText, TextFormat::Text, "WideString", ValueKind::Text, 1},  // "char"
    TypeEntry{19, TypeClass::BoundedText, TextFormat::Text, "WideString", ValueKind::Text, 63}, // name
    TypeEntry{2950, TypeClass::BoundedText, TextFormat::Text, "Guid", ValueKind::Text, 36},  // uuid
    TypeEntry{25, TypeClass::Long, TextFormat::Text, "WideMemo", ValueKind::LongText},       // text
    TypeEntry{114, TypeClass::Long, TextFormat::Text, "WideMemo", ValueKind::LongText},      // json
    TypeEntry{3802, TypeClass::Long, TextFormat::Text, "WideMemo", ValueKind::LongText},     // jsonb
    TypeEntry{142, TypeClass::Long, TextFormat::Text, "WideMemo", ValueKind::LongText},      // xml
    TypeEntry{705, TypeClass::Long, TextFormat::Text, "WideMemo", ValueKind::LongText},      // unknown
    TypeEntry{1186, TypeClass::Long, TextFormat::Text, "WideMemo", ValueKind::LongText},     // interval
    // Binary: long values too. Kept as the server's hex text (\x...), which loses nothing.
    TypeEntry{17, TypeClass::Long, TextFormat::Text, "Blob", ValueKind::LongText},           // bytea
    TypeEntry{16, TypeClass::Boolean, TextFormat::Boolean, "Boolean", ValueKind::Boolean},   // bool
    // Integers of up to 32 bits.
    TypeEntry{21, TypeClass::Integer, TextFormat::Integer, "SmallInt", ValueKind::Integer},  // int2
    TypeEntry{23, TypeClass::Integer, TextFormat::Integer, "Integer", ValueKind::Integer},   // int4
    // 64-bit and unsigned 32-bit integers fit no declared kind. Undeclared, they are stored as
    // doubles, exact up to 2^53.
    TypeEntry{20, TypeClass::NoKind, TextFormat::Integer, "LargeInt", ValueKind::Float},     // int8
    TypeEntry{26, TypeClass::NoKind, TextFormat::Integer, "LongWord", ValueKind::Float},     // oid
    // Floating point, and numeric read as a double (the declared kind is double precision).
    TypeEntry{700, TypeClass::Float, TextFormat::Float, "Single", ValueKind::Float},         // float4
    TypeEntry{701, TypeClass::Float, TextFormat::Float, "Float", ValueKind::Float},          // float8
    TypeEntry{1700, TypeClass::Float, TextFormat::Float, "Float", ValueKind::Float},         // numeric
    // money is written with the server's currency symbol and grouping; no declared kind takes
    // it, and undeclared it stays text.
    TypeEntry{790, TypeClass::NoKind, TextFormat::Text, "Currency", ValueKind::LongText},    // money
    // Date, time and date-time are one class. A time of day read into a Date or DateTime column
    // is placed on 1970-01-01; undeclared it stays the server's text. timestamptz is read as the
    // wall-clock value in the session's time zone, its offset dropped.
    TypeEntry{1082, TypeClass::DateTime, TextFormat::Date, "Date", ValueKind::Date},         // date
    TypeEntry{1083, TypeClass::DateTime, TextFormat::Time, "Time", ValueKind::LongText},     // time
    TypeEntry{1266, TypeClass::DateTime, TextFormat::Time, "Time", ValueKind::LongText},     // timetz
    TypeEntry{1114, TypeClass::DateTime, TextFormat::Timestamp, "DateTime", ValueKind::DateTime},
    TypeEntry{1184, TypeClass::DateTime, TextFormat::Timestamp, "DateTime", ValueKind::DateTime},
};

constexpr unsigned kBpcharOid = 1042;
constexpr unsigned kVarcharOid = 1043;
constexpr int kVarHeaderSize = 4; // varchar(n) and bpchar(n) carry n + 4 as their modifier

} // namespace

PgColumnType classifyPgType(unsigned oid, int typmod)
{
    if (oid == kVarcharOid || oid == kBpcharOid) {
        if (typmod >= kVarHeaderSize)
            return {TypeClass::BoundedText, TextFormat::Text, "WideString", ValueKind::Text,
                    typmod - kVarHeaderSize};
        return {TypeClass::Long, TextFormat::Text, "WideMemo", ValueKind::LongText, 0};
    }
    for (const TypeEntry& t : kTypes)
        if (t.oid == oid)
            return {t.typeClass, t.format, t.kindName, t.naturalKind, t.maxLength};
    return {TypeClass::Long, TextFormat::Text, "WideMemo", ValueKind::LongText, 0};
}

TypeClass typeClassOf(table::ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text: return TypeClass::BoundedText;
    case ValueKind::LongText: return TypeClass::Long;
    case ValueKind::Boolean: return TypeClass::Boolean;
    case ValueKind::Integer: return TypeClass::Integer;
    case ValueKind::Float: return TypeClass::Float;
    case ValueKind::Date:
    case ValueKind::DateTime: return TypeClass::DateTime;
    }
    return TypeClass::NoKind;
}

const char* kindName(table::ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text: return "WideString";
    case ValueKind::LongText: return "WideMemo";
    case ValueKind::Boolean: return "Boolean";
    case ValueKind::Integer: return "Integer";
    case ValueKind::Float: return "Float";
    case ValueKind::Date: return "Date";
    case ValueKind::DateTime: return "DateTime";
    }
    return "Unknown";
}

} // namespace db
