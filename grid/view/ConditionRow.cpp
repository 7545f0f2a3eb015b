/*
 * Builds the editors of one filter condition and reads them back. make fills a field combo, an
 * operator combo that stores each operator's number as item data, a value line and a remove
 * button, all children of one box widget. The operator chosen decides whether the value line is
 * enabled and what its placeholder says. read turns the editors' current state back into a
 * FieldCondition, and focusChain gives the editors in keyboard order.
 */
#include "grid/view/ConditionRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace grid {

namespace {

// Only these operators are offered; a condition whose operator is not among them leaves the
// operator combo on its first entry, Equal.
constexpr FilterOperator builderOperators[] = {
    FilterOperator::Equal,       FilterOperator::NotEqual, FilterOperator::Less,
    FilterOperator::LessOrEqual, FilterOperator::Greater,  FilterOperator::GreaterOrEqual,
    FilterOperator::Like,        FilterOperator::NotLike,  FilterOperator::IsBlank,
    FilterOperator::IsNotBlank,  FilterOperator::InList,
};

bool takesNoValue(FilterOperator op)
{
    return op == FilterOperator::IsBlank || op == FilterOperator::IsNotBlank;
}

} // namespace

// Each part is trimmed and empty parts are kept, so "a; ;b" gives three values: "a", an empty one,
// and "b".
QStringList ConditionRow::splitList(const QString& text)
{
    QStringList values;
    for (const QString& part : text.split(u';'))
        values.append(part.trimmed());
    return values;
}

ConditionRow ConditionRow::make(const QStringList& fields, const FieldCondition& condition)
{
    ConditionRow row;
    row.box = new QWidget;
    auto* line = new QHBoxLayout(row.box);
    line->setContentsMargins(0, 0, 0, 0);
    row.field = new QComboBox(row.box);
    row.field->addItems(fields);
    row.field->setAccessibleName(QStringLiteral("Field"));
    // A field not in the list leaves the combo on its first field; with no fields at all the index
    // stays -1, which read turns into no condition.
    if (const qsizetype at = fields.indexOf(condition.field); at >= 0)
        row.field->setCurrentIndex(int(at));
    row.op = new QComboBox(row.box);
    row.op->setAccessibleName(QStringLiteral("Operator"));
    for (FilterOperator op : builderOperators) {
        row.op->addItem(operatorText(op), int(op));
        if (op == condition.condition.op)
            row.op->setCurrentIndex(row.op->count() - 1);
    }
    row.value = new QLineEdit(row.box);
    row.value->setAccessibleName(QStringLiteral("Value"));
    // List values are joined with "; ", which splitList splits and trims again when the row is
    // read.
    row.value->setText(condition.condition.op == FilterOperator::InList
                           ? condition.condition.values.join(QStringLiteral("; "))
                           : condition.condition.value);
    row.remove = new QToolButton(row.box);
    row.remove->setText(QStringLiteral("\u2715"));
    row.remove->setAccessibleName(QStringLiteral("Remove condition"));
    row.remove->setToolTip(row.remove->accessibleName());
    row.remove->setFocusPolicy(Qt::StrongFocus);

    QLineEdit* value = row.value;
    QComboBox* op = row.op;
    // The lambda captures the widget pointers, not the row, because the row is returned by value
    // and copied.
    const auto updateValue = [value, op] {
        const auto current = FilterOperator(op->currentData().toInt());
        value->setEnabled(!takesNoValue(current));
        value->setPlaceholderText(current == FilterOperator::InList
                                      ? QStringLiteral("values separated by ;")
                                      : QStringLiteral("value"));
    };
    QObject::connect(row.op, &QComboBox::currentIndexChanged, row.box, updateValue);
    // Run once now, so that the value line starts disabled for the blank tests and with the right
    // placeholder before any change.
    updateValue();

    line->addWidget(row.field, 2);
    line->addWidget(row.op, 1);
    line->addWidget(row.value, 3);
    line->addWidget(row.remove);
    return row;
}

std::optional<FieldCondition> ConditionRow::read() const
{
    if (field->currentIndex() < 0)
        return std::nullopt;
    FieldCondition item;
    item.field = field->currentText();
    item.condition.op = FilterOperator(op->currentData().toInt());
    const bool noValue = takesNoValue(item.condition.op);
    // Only an empty text drops the condition; a value made of blanks is kept as written.
    if (!noValue && value->text().isEmpty())
        return std::nullopt;
    if (item.condition.op == FilterOperator::InList)
        item.condition.values = splitList(value->text());
    else if (!noValue)
        item.condition.value = value->text();
    return item;
}

QList<QWidget*> ConditionRow::focusChain() const
{
    return {field, op, value, remove};
}

} // namespace grid
