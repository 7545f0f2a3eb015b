#pragma once

#include <QAbstractListModel>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <cstdint>
#include <string>
#include <vector>

class QListView;

namespace grid {

// The header drop-down's value list as a search narrows it: "(Select All)" on top, then the
// values whose text holds the search text anywhere (case and the two spellings of ș and ț
// aside), each with the number of rows holding it. The check marks live in the full list (row 0
// "(Select All)", then one row per value), so a value the search hides keeps its mark;
// "(Select All)" ticks or clears the values listed.
class ValueSearchModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowCountRole = Qt::UserRole + 1 }; // int, value rows only

    // counts[i]: rows holding value i (none shown when counts is empty).
    ValueSearchModel(QAbstractItemModel* checkList, std::vector<int> counts,
                     QObject* parent = nullptr);

    void setSearchText(const QString& text);
    const QString& searchText() const { return m_search; }
    // The full list's row behind a listed row.
    int sourceRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool searching() const { return !m_search.isEmpty(); }
    int valueCount() const;
    void foldValues();
    void countCheckedMatches();
    void checkMatches(bool check);

    QAbstractItemModel* m_source;
    std::vector<int> m_counts;
    QString m_search;
    std::string m_foldedSearch;
    // The values' shown texts case-folded, back to back, made on the first search.
    std::string m_folded;
    std::vector<std::uint32_t> m_foldedEnds;
    std::vector<int> m_matches; // value indexes listed while searching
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
