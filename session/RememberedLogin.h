#pragma once

#include <QString>

#include <optional>
#include <vector>

// The remembered company and user name of the last sign-in attempt: a small in-memory table
// (columns `company` and `username`, each possibly null) with its JSON load and save. The two
// boxes of the login dialog write the current row on every keystroke; the table is saved as the
// first step of every attempt and loaded every time the dialog is shown.
class RememberedLoginTable {
public:
    struct Row {
        std::optional<QString> company;
        std::optional<QString> username;
    };

    // "QelMarvo.json" in the user's roaming application-data folder, computed afresh each time.
    static QString filePath();

    bool isOpen() const { return m_open; }
    // Opens an empty table when closed; does nothing when already open.
    void open();
    void close();
    const std::vector<Row>& rows() const { return m_rows; }

    // Values of the current (first) row; empty text when there is no row or the value is null.
    QString company() const;
    QString username() const;
    // Writes into the current row, at most the column's 200 characters of the text; on an empty
    // table the first edit creates the row.
    void setCompany(const QString& text);
    void setUsername(const QString& text);

    // Replaces the table with the file's content. Throws platform::FileError ("Cannot open
    // file ...") when the file cannot be read, or an error about the content when it is not a
    // document of this format; the table is then left closed.
    void loadFromFile(const QString& path);
    // Writes the whole table, replacing the file all at once. Throws platform::FileError
    // ("Cannot create file ...") when the file cannot be written; the old file stays as it was.
    void saveToFile(const QString& path) const;

    QByteArray toJson() const;
    static std::vector<Row> rowsFromJson(const QByteArray& bytes, const QString& path);

private:
    Row& currentRowForEdit();

    bool m_open = false;
    std::vector<Row> m_rows;
};
