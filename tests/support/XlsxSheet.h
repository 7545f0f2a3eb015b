#pragma once

// Reading an XLSX workbook's first sheet back for a test: its rows and cells as the XML holds
// them.

#include "support/ZipMember.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QXmlStreamReader>

namespace xlsxsheet {

struct SheetCell {
    QString type;  // the t attribute: "" for numbers, "inlineStr", "b", ...
    QString value; // <v> or the inline string's text
    int style = 0;
};

struct SheetRow {
    int outlineLevel = 0;
    QMap<QString, SheetCell> cells; // by column letter
};

inline QByteArray unzipMember(const QString& workbook, const QString& member)
{
    return zipmember::read(workbook, member);
}

inline QString columnLetters(const QString& reference)
{
    QString letters;
    for (QChar c : reference)
        if (c.isLetter())
            letters.append(c);
    return letters;
}

// Rows by their 1-based number.
inline QMap<int, SheetRow> readSheet(const QByteArray& xml)
{
    QMap<int, SheetRow> rows;
    QXmlStreamReader reader(xml);
    SheetRow* row = nullptr;
    SheetCell* cell = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto attributes = reader.attributes();
            if (reader.name() == u"row") {
                row = &rows[attributes.value("r").toInt()];
                row->outlineLevel = attributes.value("outlineLevel").toInt();
            } else if (reader.name() == u"c" && row) {
                cell = &row->cells[columnLetters(attributes.value("r").toString())];
                cell->type = attributes.value("t").toString();
                cell->style = attributes.value("s").toInt();
            } else if ((reader.name() == u"v" || reader.name() == u"t") && cell) {
                cell->value = reader.readElementText();
            }
        }
    }
    return rows;
}

} // namespace xlsxsheet
