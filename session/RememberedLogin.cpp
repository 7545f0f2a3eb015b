#include "session/RememberedLogin.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/ShellFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QByteArray utf8ByteOrderMark("\xEF\xBB\xBF");
constexpr int storageVersion = 16;
const QString tableName = QStringLiteral("dsLogin");
const QString companyColumn = QStringLiteral("company");
const QString usernameColumn = QStringLiteral("username");
// Both columns are texts of at most 200 characters, as a company's name in the directory and a
// user's name in a company are: a longer text names no one. The table keeps what fits, so a file
// this system writes is a few kilobytes (one row of two values, under 3 KB however they are
// escaped), which the load below always reads back. Anything near the load's limit is not a file
// of ours, and reading it whole (a link to /dev/zero, say) would only eat memory and time.
constexpr int columnSize = 200;
constexpr qint64 largestFile = 64 * 1024;

// The text as the column holds it: its first 200 characters, a character never cut in two.
QString withinColumnSize(const QString& text)
{
    if (text.size() <= columnSize)
        return text;
    const qsizetype end = text.at(columnSize - 1).isHighSurrogate() ? columnSize - 1 : columnSize;
    return text.left(end);
}

QJsonObject columnDefinition(const QString& name)
{
    return QJsonObject{{"Name", name}, {"DataType", "WideString"}, {"Size", columnSize}};
}

QJsonObject rowObject(const RememberedLoginTable::Row& row, int rowId)
{
    QJsonObject values;
    if (row.company)
        values.insert(companyColumn, *row.company);
    if (row.username)
        values.insert(usernameColumn, *row.username);
    return QJsonObject{{"RowID", rowId}, {"Original", values}};
}

class ContentError : public std::runtime_error {
public:
    ContentError(const QString& path, const QString& detail)
        : std::runtime_error(QStringLiteral("Invalid JSON storage format in file \"%1\": %2")
                                 .arg(path, detail)
                                 .toStdString())
    {
    }
};

std::optional<QString> optionalText(const QJsonObject& values, const QString& key)
{
    const QJsonValue value = values.value(key);
    if (value.isString())
        return withinColumnSize(value.toString());
    return std::nullopt;
}

} // namespace

QString RememberedLoginTable::filePath()
{
    return platform::roamingAppDataFolder() + platform::nativeSeparator()
           + QStringLiteral("QelMarvo.json");
}

void RememberedLoginTable::open()
{
    m_open = true;
}

void RememberedLoginTable::close()
{
    m_open = false;
    m_rows.clear();
}

QString RememberedLoginTable::company() const
{
    return m_rows.empty() ? QString() : m_rows.front().company.value_or(QString());
}

QString RememberedLoginTable::username() const
{
    return m_rows.empty() ? QString() : m_rows.front().username.value_or(QString());
}

RememberedLoginTable::Row& RememberedLoginTable::currentRowForEdit()
{
    if (m_rows.empty())
        m_rows.emplace_back();
    return m_rows.front();
}

void RememberedLoginTable::setCompany(const QString& text)
{
    currentRowForEdit().company = withinColumnSize(text);
}

void RememberedLoginTable::setUsername(const QString& text)
{
    currentRowForEdit().username = withinColumnSize(text);
}

QByteArray RememberedLoginTable::toJson() const
{
    QJsonArray rowList;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        rowList.append(rowObject(m_rows[i], static_cast<int>(i)));
    const QJsonObject table{{"class", "Table"},
                            {"Name", tableName},
                            {"ColumnList", QJsonArray{columnDefinition(companyColumn),
                                                      columnDefinition(usernameColumn)}},
                            {"RowList", rowList}};
    const QJsonObject manager{{"TableList", QJsonArray{table}}};
    // QJsonObject sorts its keys, and "Version" must come first in the frame, so the two outer
    // levels are written by hand around Qt's compact rendering of the rest.
    return utf8ByteOrderMark + "{\"FDBS\":{\"Version\":" + QByteArray::number(storageVersion)
           + ",\"Manager\":" + QJsonDocument(manager).toJson(QJsonDocument::Compact) + "}}";
}

std::vector<RememberedLoginTable::Row> RememberedLoginTable::rowsFromJson(const QByteArray& bytes,
                                                                          const QString& path)
{
    QByteArray text = bytes;
    if (text.startsWith(utf8ByteOrderMark))
        text.remove(0, utf8ByteOrderMark.size());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw ContentError(path, parseError.errorString());
    const QJsonObject frame = document.object().value("FDBS").toObject();
    if (frame.isEmpty() || !frame.value("Version").isDouble())
        throw ContentError(path, QStringLiteral("missing \"FDBS\" frame"));
    const QJsonArray tables = frame.value("Manager").toObject().value("TableList").toArray();
    if (tables.isEmpty() || !tables.first().toObject().value("RowList").isArray())
        throw ContentError(path, QStringLiteral("missing table \"%1\"").arg(tableName));
    std::vector<Row> rows;
    for (const QJsonValue& row : tables.first().toObject().value("RowList").toArray()) {
        const QJsonObject values = row.toObject().value("Original").toObject();
        rows.push_back({optionalText(values, companyColumn), optionalText(values, usernameColumn)});
    }
    return rows;
}

void RememberedLoginTable::loadFromFile(const QString& path)
{
    close();
    const platform::SmallFileContent file = platform::readSmallRegularFile(path, largestFile);
    if (!file.ok())
        throw platform::FileError(platform::fileOpenMessage(path, file.failure));
    m_rows = rowsFromJson(file.bytes, path);
    m_open = true;
}

void RememberedLoginTable::saveToFile(const QString& path) const
{
    // A fresh account may not have its settings folder yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    platform::AtomicFileWriter writer(path);
    writer.write(toJson());
    writer.commit();
}
