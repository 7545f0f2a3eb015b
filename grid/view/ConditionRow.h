#pragma once

#include "grid/engine/FilterGroup.h"

#include <QList>

#include <optional>

class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;

namespace grid {

// The editors of one condition "field operator value", as the filter builder shows it at its
// top level and inside its groups.
struct ConditionRow {
    QWidget* box = nullptr;
    QComboBox* field = nullptr;
    QComboBox* op = nullptr;
    QLineEdit* value = nullptr;
    QToolButton* remove = nullptr;

    static ConditionRow make(const QStringList& fields, const FieldCondition& condition);
    // The condition, or nothing when it needs a value and has none (left out, as an empty
    // filter-row cell is).
    std::optional<FieldCondition> read() const;
    // The editors in the order the keyboard reaches them.
    QList<QWidget*> focusChain() const;

    // The list operand as typed: values separated by ";".
    static QStringList splitList(const QString& text);
};

} // namespace grid
