#pragma once

#include <QString>

namespace table {

// The kinds of value a result column can hold. Text is bounded (a declared maximum length),
// LongText is unbounded. Boolean, Integer and Float share the number storage.
enum class ValueKind { Text, LongText, Boolean, Integer, Float, Date, DateTime };

enum class Storage { Text, Number, Date, DateTime };

constexpr Storage storageOf(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::LongText:
        return Storage::Text;
    case ValueKind::Boolean:
    case ValueKind::Integer:
    case ValueKind::Float:
        return Storage::Number;
    case ValueKind::Date:
        return Storage::Date;
    case ValueKind::DateTime:
        return Storage::DateTime;
    }
    return Storage::Text;
}

} // namespace table
