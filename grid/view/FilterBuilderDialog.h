#pragma once

#include "grid/engine/Filter.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace grid {

// One condition of the builder: a field and a condition on it.
struct FieldCondition {
    QString field;
    FilterCondition condition;
};

// The filter builder: a list of conditions "field operator value" that rows must all meet.
// It edits the same per-column filters as the filter row and the header drop-downs.
class FilterBuilderDialog : public QDialog {
    Q_OBJECT
public:
    FilterBuilderDialog(const QStringList& fields, const QList<FieldCondition>& conditions,
                        QWidget* parent = nullptr);

    QList<FieldCondition> conditions() const;
    int conditionCount() const { return int(m_rows.size()); }
    void addCondition(const FieldCondition& condition);
    // The editors of one condition row, for keyboard use and tests.
    struct Row {
        QWidget* box = nullptr;
        QComboBox* field = nullptr;
        QComboBox* op = nullptr;
        QLineEdit* value = nullptr;
        QToolButton* remove = nullptr;
    };
    const Row& row(int index) const { return m_rows[index]; }

    // The list operand as typed: values separated by ";".
    static QStringList splitList(const QString& text);

private:
    void removeRow(QWidget* box);

    QStringList m_fields;
    QList<Row> m_rows;
    QVBoxLayout* m_rowsLayout = nullptr;
};

} // namespace grid
