#pragma once

#include "grid/engine/FilterScan.h"

#include <QList>
#include <QString>

#include <string>
#include <string_view>

namespace grid {

class GridEngine;

// A text as the find compares it: case-folded, the cedilla s and t taken for the comma ones,
// accents dropped ("ȘTEFĂNESCU" and "stefanescu" give the same key).
std::string findKey(const QString& text);
// Drops the accents of text already case-folded (UTF-8), writing the result to out.
void dropAccents(std::string_view folded, std::string& out);

// The text being looked for, ready to test the folded texts a column keeps.
class FindText {
public:
    explicit FindText(const QString& text);

    bool isEmpty() const { return m_key.empty(); }
    const std::string& key() const { return m_key; }
    // Whether a case-folded text holds the key; scratch is room for the text without accents.
    bool inFolded(std::string_view folded, std::string& scratch) const;

private:
    std::string m_key;
    bool m_asciiKey = true;
};

// The table rows where any visible column shows the text, case and accents aside: texts through
// the folded copies the engine keeps (a dictionary column tests each distinct text once), numbers
// and dates by the text their cells show. A row found in one column is not tested in the next.
// Empty text finds nothing.
RowBits findRows(const GridEngine& engine, const QString& text);

// Where a shown text holds the find's text, as (start, length) in the shown text's units:
// what a cell highlights.
QList<std::pair<qsizetype, qsizetype>> findSpans(const QString& shown, const QString& text);

} // namespace grid
