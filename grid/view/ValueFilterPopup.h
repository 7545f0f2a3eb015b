#pragma once

#include <QAbstractListModel>
#include <QFrame>
#include <QStringList>

#include <vector>

class QListView;
class QPushButton;

namespace grid {

class ValueSearchBox;

// A check list of a column's values with "(Select All)" on top. Stores one flag per value,
// so a column with many distinct values costs no widget per value.
class CheckListModel : public QAbstractListModel {
    Q_OBJECT
public:
    CheckListModel(QStringList values, const QStringList& checked, bool allChecked,
                   QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList checkedValues() const;
    const QString& value(int index) const { return m_values[index]; }
    qsizetype valueCount() const { return m_values.size(); }
    bool allChecked() const;
    // Whether any tick differs from the ticks the list opened with.
    bool isChanged() const { return m_checked != m_opened; }
    // How a blank ("" = null or empty text) is listed.
    static QString blankCaption() { return QStringLiteral("(Blanks)"); }

private:
    Qt::CheckState selectAllState() const;

    QStringList m_values;
    std::vector<char> m_checked;
    std::vector<char> m_opened;
    qsizetype m_checkedCount = 0;
};

// The header's filter drop-down: pick the values a column may show. It opens with the values the
// column's condition lets through ticked (all of them without one). OK or Enter applies the picked
// values only when a tick was changed, so opening and confirming never replaces a condition typed
// elsewhere; with a search typed, they apply what the search lists ticked. Escape or Cancel
// closes without change.
class ValueFilterPopup : public QFrame {
    Q_OBJECT
public:
    // checked: the values the column shows now; allChecked when the column has no condition.
    // counts[i]: the rows holding values[i], shown beside it.
    ValueFilterPopup(const QString& field, const QStringList& values, const QStringList& checked,
                     bool allChecked, QWidget* parent = nullptr, std::vector<int> counts = {});

    CheckListModel* checkList() const { return m_model; }
    ValueSearchBox* searchBox() const { return m_search; }
    QListView* listView() const { return m_list; }
    QPushButton* okButton() const { return m_ok; }

signals:
    // all = every value picked (the column's filter goes away). Emitted only after a change.
    void applied(const QStringList& values, bool all);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();

    CheckListModel* m_model = nullptr;
    QListView* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    ValueSearchBox* m_search = nullptr;
};

} // namespace grid
