#pragma once

#include "grid/engine/FilterGroup.h"
#include "grid/view/ConditionRow.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QVBoxLayout;

namespace grid {

class FilterGroupBox;

// The filter builder: conditions "field operator value" that rows must all meet, and groups
// of conditions across fields joined with OR or AND, with one level of brackets inside a
// group. The plain conditions are the per-field filters the filter row and the header
// drop-downs edit too; each group is ANDed with them and with the other groups.
class FilterBuilderDialog : public QDialog {
    Q_OBJECT
public:
    FilterBuilderDialog(const QStringList& fields, const QList<FieldCondition>& conditions,
                        QWidget* parent = nullptr);
    FilterBuilderDialog(const QStringList& fields, const QList<FieldCondition>& conditions,
                        const std::vector<FilterGroup>& groups, QWidget* parent = nullptr);

    // The plain conditions, leaving out those that need a value and have none.
    QList<FieldCondition> conditions() const;
    // The groups that hold a condition.
    std::vector<FilterGroup> groups() const;

    int conditionCount() const { return int(m_rows.size()); }
    void addCondition(const FieldCondition& condition);
    FilterGroupBox* addGroup(const FilterGroup& group = {});
    QList<FilterGroupBox*> groupBoxes() const { return m_groups; }
    // The editors of one plain condition, for keyboard use and tests.
    using Row = ConditionRow;
    const Row& row(int index) const { return m_rows[index]; }
    QPushButton* addConditionButton() const { return m_addCondition; }
    QPushButton* addGroupButton() const { return m_addGroup; }

    static QStringList splitList(const QString& text) { return ConditionRow::splitList(text); }

private:
    void removeRow(QWidget* box);
    void removeGroup(FilterGroupBox* group);
    void orderFocus();

    QStringList m_fields;
    QList<Row> m_rows;
    QList<FilterGroupBox*> m_groups;
    QVBoxLayout* m_rowsLayout = nullptr;
    QVBoxLayout* m_groupsLayout = nullptr;
    QPushButton* m_addCondition = nullptr;
    QPushButton* m_addGroup = nullptr;
    QList<QWidget*> m_closingButtons;
};

} // namespace grid
