#pragma once

#include "table/ValueKind.h"

namespace db {

// The classes that the declared-column check compares. A declared column matches a result
// column when both fall in the same class; lengths are not compared. NoKind holds the types
// that no declared kind accepts (a 64-bit integer is not an Integer).
enum class TypeClass { BoundedText, Long, Boolean, Integer, Float, DateTime, NoKind };

// How the server writes a value of the type in the text protocol, which decides how we read it.
enum class TextFormat { Text, Boolean, Integer, Float, Date, Time, Timestamp };

// What the access layer knows of one result column's PostgreSQL type.
struct PgColumnType {
    TypeClass typeClass;
    TextFormat format;
    const char* kindName;         // the kind received, as named in the type-mismatch message
    table::ValueKind naturalKind; // the kind an undeclared column of this type is stored in
    int maxLength;                // characters of a bounded text type; 0 otherwise
};

// Classifies a result column by its type OID and type modifier (PQftype, PQfmod).
PgColumnType classifyPgType(unsigned oid, int typmod);

TypeClass typeClassOf(table::ValueKind kind);

// The name of a declared kind in messages: WideString, WideMemo, Boolean, Integer, Float, Date,
// DateTime.
const char* kindName(table::ValueKind kind);

} // namespace db
