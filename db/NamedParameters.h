#pragma once

#include <QString>

#include <string>
#include <vector>

namespace db {

// SQL whose ":name" parameters have been rewritten to PostgreSQL's positional "$n".
struct PositionalSql {
    std::string text;           // UTF-8, ready for PQsendQueryParams
    std::vector<QString> names; // names[i] is the parameter sent as $(i + 1)
};

// Rewrites every ":name" (name = letter or "_", then letters, digits, "_") to "$n", numbering
// names by first appearance; a name used twice gets the same number (names compare without
// regard to letter case, as parameter look-up does). Casts ("::"), string
// literals ('...', E'...', $tag$...$tag$), quoted identifiers ("...") and comments (-- and
// nested /* */) are copied untouched. Values never enter the text: they are bound.
PositionalSql rewriteNamedParameters(const QString& sql);

} // namespace db
