#pragma once

#include <QAbstractListModel>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <cstdint>
#include <string>
#include <vector>

class QListView;

namespace grid {

// A text as the value search compares it: case-folded, accents dropped, the cedilla s and t
// taken for the comma ones.
std::string searchKey(const QString& text);

// The header drop-down's value list as a search narrows it: "(Select All)" on top, then the
// values whose text holds the search text anywhere (case and accents aside, so "stefan" finds
// "ȘTEFĂNESCU", and ş is ș), each with the number of rows holding it. Without a search the marks
// shown are the full list's (row 0 "(Select All)", then one row per value). A search is a pick of
// its own, as in a spreadsheet's filter list: what it finds comes up ticked, whatever the full
// list says, its marks and "(Select All)" act on what it lists, and emptying the search shows the
// full list's marks as they were.
class ValueSearchModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowCountRole = Qt::UserRole + 1 }; // int, value rows only

    // counts[i]: rows holding value i (none shown when counts is empty).
    ValueSearchModel(QAbstractItemModel* checkList, std::vector<int> counts,
                     QObject* parent = nullptr);

    void setSearchText(const QString& text);
    const QString& searchText() const { return m_search; }
    bool searching() const { return !m_search.isEmpty(); }
    // While searching: the values (full-list value indexes, from 0) listed and ticked.
    std::vector<int> checkedMatches() const;
    // The full list's row behind a listed row.
    int sourceRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The marks of a search changed (ticked by hand, or a new search).
    void searchMarksChanged();

private:
    int valueCount() const;
    void foldValues();
    void markMatches(bool check);

    QAbstractItemModel* m_source;
    std::vector<int> m_counts;
    QString m_search;
    std::string m_foldedSearch;
    // The values' shown texts case-folded, back to back, made on the first search.
    std::string m_folded;
    std::vector<std::uint32_t> m_foldedEnds;
    std::vector<int> m_matches;     // value indexes listed while searching
    std::vector<char> m_matchMarks; // their marks, one per match
    int m_checkedMatches = 0;
    bool m_forwarding = false;
};

// Paints a value with its row count at the right, in the disabled text colour.
class ValueCountDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The search box above a drop-down's value list: it puts a ValueSearchModel between the list
// and its check list and narrows it as the user types. Down moves on into the list.
class ValueSearchBox : public QLineEdit {
    Q_OBJECT
public:
    ValueSearchBox(const QString& field, QAbstractItemModel* checkList, std::vector<int> counts,
                   QListView* list, QWidget* parent = nullptr);

    ValueSearchModel* searchModel() const { return m_model; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ValueSearchModel* m_model;
    QListView* m_list;
};

} // namespace grid
