#pragma once

#include "table/ValueKind.h"

#include <QString>

namespace db {

// A result column a statement declares it reads: checked by name and kind at every open.
// size is the declared length of a Text column (not checked against the server's);
// required and readOnly describe the column for editors and are not enforced by reading.
struct DeclaredField {
    QString name;
    table::ValueKind kind = table::ValueKind::LongText;
    int size = 0;
    bool required = false;
    bool readOnly = false;
};

} // namespace db
