#include "db/PgTypes.h"

#include <array>

namespace db {

namespace {

using table::ValueKind;

// The one place that says which PostgreSQL type falls in which class (OIDs from pg_type.dat,
// fixed since PostgreSQL 8). Types not listed (enums, arrays, geometric, network, range and
// user types) are read as their text form and count as long text: that is
// how a client without special support for them would show them.
struct TypeEntry {
    unsigned oid;
    TypeClass typeClass;
    TextFormat format;
    const char* kindName;
    ValueKind naturalKind;
    int maxLength = 0;
};

// Short names for the table below.
constexpr TypeClass kBounded = TypeClass::BoundedText, kLong = TypeClass::Long,
                    kBool = TypeClass::Boolean, kInt = TypeClass::Integer,
                    kFloat = TypeClass::Float, kMoment = TypeClass::DateTime,
                    kNone = TypeClass::NoKind;
constexpr TextFormat fText = TextFormat::Text, fBool = TextFormat::Boolean,
                     fInt = TextFormat::Integer, fFloat = TextFormat::Float,
                     fDate = TextFormat::Date, fTime = TextFormat::Time,
                     fStamp = TextFormat::Timestamp;

constexpr std::array kTypes{
    //        oid  class     read as  kind received  kind when undeclared  length
    // Texts. varchar and bpchar (oids 1043, 1042) are decided by their modifier in
    // classifyPgType: with a length they are bounded text, without one long text.
    TypeEntry{18, kBounded, fText, "WideString", ValueKind::Text, 1},  // "char"
    TypeEntry{19, kBounded, fText, "WideString", ValueKind::Text, 63}, // name
    TypeEntry{2950, kBounded, fText, "Guid", ValueKind::Text, 36},     // uuid
    TypeEntry{25, kLong, fText, "WideMemo", ValueKind::LongText},      // text
    TypeEntry{114, kLong, fText, "WideMemo", ValueKind::LongText},     // json
    TypeEntry{3802, kLong, fText, "WideMemo", ValueKind::LongText},    // jsonb
    TypeEntry{142, kLong, fText, "WideMemo", ValueKind::LongText},     // xml
    TypeEntry{705, kLong, fText, "WideMemo", ValueKind::LongText},     // unknown
    TypeEntry{1186, kLong, fText, "WideMemo", ValueKind::LongText},    // interval
    // Binary: a long value too, kept as the server's hex text (\x...), which loses nothing.
    TypeEntry{17, kLong, fText, "Blob", ValueKind::LongText},   // bytea
    TypeEntry{16, kBool, fBool, "Boolean", ValueKind::Boolean}, // bool
    // Integers of up to 32 bits.
    TypeEntry{21, kInt, fInt, "SmallInt", ValueKind::Integer}, // int2
    TypeEntry{23, kInt, fInt, "Integer", ValueKind::Integer},  // int4
    // 64-bit and unsigned 32-bit integers fit no declared kind. Undeclared, they are stored
    // as doubles, exact up to 2^53.
    TypeEntry{20, kNone, fInt, "LargeInt", ValueKind::Float}, // int8
    TypeEntry{26, kNone, fInt, "LongWord", ValueKind::Float}, // oid
    // Floating point, and numeric read as a double (the declared kind is double precision).
    TypeEntry{700, kFloat, fFloat, "Single", ValueKind::Float}, // float4
    TypeEntry{701, kFloat, fFloat, "Float", ValueKind::Float},  // float8
    TypeEntry{1700, kFloat, fFloat, "Float", ValueKind::Float}, // numeric
    // money is written with the server's currency symbol and grouping: no declared kind
    // takes it, and undeclared it stays text.
    TypeEntry{790, kNone, fText, "Currency", ValueKind::LongText}, // money
    // Date, time and date-time are one class. A time of day read into a Date or DateTime
    // column is placed on 1970-01-01; undeclared it stays the server's text. timestamptz is
    // read as the wall-clock value in the session's time zone, its offset dropped.
    TypeEntry{1082, kMoment, fDate, "Date", ValueKind::Date},          // date
    TypeEntry{1083, kMoment, fTime, "Time", ValueKind::LongText},      // time
    TypeEntry{1266, kMoment, fTime, "Time", ValueKind::LongText},      // timetz
    TypeEntry{1114, kMoment, fStamp, "DateTime", ValueKind::DateTime}, // timestamp
    TypeEntry{1184, kMoment, fStamp, "DateTime", ValueKind::DateTime}, // timestamptz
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
    case ValueKind::Text:
        return TypeClass::BoundedText;
    case ValueKind::LongText:
        return TypeClass::Long;
    case ValueKind::Boolean:
        return TypeClass::Boolean;
    case ValueKind::Integer:
        return TypeClass::Integer;
    case ValueKind::Float:
        return TypeClass::Float;
    case ValueKind::Date:
    case ValueKind::DateTime:
        return TypeClass::DateTime;
    }
    return TypeClass::NoKind;
}

const char* kindName(table::ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text:
        return "WideString";
    case ValueKind::LongText:
        return "WideMemo";
    case ValueKind::Boolean:
        return "Boolean";
    case ValueKind::Integer:
        return "Integer";
    case ValueKind::Float:
        return "Float";
    case ValueKind::Date:
        return "Date";
    case ValueKind::DateTime:
        return "DateTime";
    }
    return "Unknown";
}

} // namespace db
