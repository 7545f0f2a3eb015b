#pragma once

#include "grid/view/ConditionRow.h"

#include <QFrame>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace grid {

// A framed list of conditions under one join ("any of" = OR, "all of" = AND) in the filter
// builder. A group may hold brackets, themselves boxes of conditions without further brackets,
// so that the builder reaches one level of brackets and no more.
class FilterGroupBox : public QFrame {
    Q_OBJECT
public:
    enum class Kind { Group, Bracket };

    FilterGroupBox(Kind kind, const QStringList& fields, QWidget* parent = nullptr);

    void setGroup(const FilterGroup& group);
    // The terms as edited, leaving out conditions without a value and empty brackets.
    FilterGroup group() const;

    void addCondition(const FieldCondition& condition = {});
    FilterGroupBox* addBracket();

    QComboBox* joinBox() const { return m_join; }
    QPushButton* addConditionButton() const { return m_addCondition; }
    QPushButton* addBracketButton() const { return m_addBracket; }
    QPushButton* removeButton() const { return m_remove; }
    int conditionCount() const { return int(m_rows.size()); }
    const ConditionRow& row(int index) const { return m_rows[index]; }
    QList<FilterGroupBox*> brackets() const;
    // The controls in the order the keyboard reaches them, brackets included.
    QList<QWidget*> focusChain() const;

signals:
    void removeRequested();
    // Rows or brackets came or went: the dialog orders the keyboard's way through them again.
    void itemsChanged();

private:
    FilterGroupBox* makeBracket(); // an empty one
    void insertItem(QWidget* item);
    void removeItem(QWidget* item);

    Kind m_kind;
    QStringList m_fields;
    QComboBox* m_join = nullptr;
    QPushButton* m_addCondition = nullptr;
    QPushButton* m_addBracket = nullptr;
    QPushButton* m_remove = nullptr;
    QVBoxLayout* m_items = nullptr;
    QList<QWidget*> m_order; // rows' boxes and brackets, as shown
    QList<ConditionRow> m_rows;
};

} // namespace grid
