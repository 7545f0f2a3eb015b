#include "grid/view/FilterBuilderDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace grid {

namespace {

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

QStringList FilterBuilderDialog::splitList(const QString& text)
{
    QStringList values;
    for (const QString& part : text.split(u';'))
        values.append(part.trimmed());
    return values;
}

FilterBuilderDialog::FilterBuilderDialog(const QStringList& fields,
                                         const QList<FieldCondition>& conditions, QWidget* parent)
    : QDialog(parent),
      m_fields(fields)
{
    setWindowTitle(QStringLiteral("Filter builder"));
    setAccessibleName(QStringLiteral("Filter builder"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Show the rows that meet all of these conditions:"), this));

    auto* rowsHost = new QWidget;
    m_rowsLayout = new QVBoxLayout(rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(rowsHost);
    scroll->setAccessibleName(QStringLiteral("Conditions"));
    layout->addWidget(scroll, 1);

    auto* add = new QPushButton(QStringLiteral("Add condition"), this);
    add->setAccessibleName(add->text());
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { addCondition({}); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(add);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    for (const FieldCondition& condition : conditions)
        addCondition(condition);
    if (conditions.isEmpty())
        addCondition({});
    resize(560, 300);
}

void FilterBuilderDialog::addCondition(const FieldCondition& condition)
{
    Row row;
    row.box = new QWidget;
    auto* line = new QHBoxLayout(row.box);
    line->setContentsMargins(0, 0, 0, 0);
    row.field = new QComboBox(row.box);
    row.field->addItems(m_fields);
    row.field->setAccessibleName(QStringLiteral("Field"));
    if (const qsizetype at = m_fields.indexOf(condition.field); at >= 0)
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
    row.value->setText(condition.condition.op == FilterOperator::InList
                           ? condition.condition.values.join(QStringLiteral("; "))
                           : condition.condition.value);
    row.value->setPlaceholderText(QStringLiteral("value"));
    row.remove = new QToolButton(row.box);
    row.remove->setText(QStringLiteral("\u2715"));
    row.remove->setAccessibleName(QStringLiteral("Remove condition"));
    row.remove->setToolTip(row.remove->accessibleName());

    QLineEdit* value = row.value;
    QComboBox* op = row.op;
    const auto updateValue = [value, op] {
        const auto current = FilterOperator(op->currentData().toInt());
        value->setEnabled(!takesNoValue(current));
        value->setPlaceholderText(current == FilterOperator::InList
                                      ? QStringLiteral("values separated by ;")
                                      : QStringLiteral("value"));
    };
    connect(row.op, &QComboBox::currentIndexChanged, this, updateValue);
    updateValue();
    QWidget* box = row.box;
    connect(row.remove, &QToolButton::clicked, this, [this, box] { removeRow(box); });

    line->addWidget(row.field, 2);
    line->addWidget(row.op, 1);
    line->addWidget(row.value, 3);
    line->addWidget(row.remove);
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row.box);
    m_rows.append(row);
}

void FilterBuilderDialog::removeRow(QWidget* box)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].box == box) {
            m_rows.removeAt(i);
            box->deleteLater();
            return;
        }
    }
}

QList<FieldCondition> FilterBuilderDialog::conditions() const
{
    QList<FieldCondition> result;
    for (const Row& row : m_rows) {
        if (row.field->currentIndex() < 0)
            continue;
        FieldCondition item;
        item.field = row.field->currentText();
        item.condition.op = FilterOperator(row.op->currentData().toInt());
        if (item.condition.op == FilterOperator::InList)
            item.condition.values = splitList(row.value->text());
        else if (!takesNoValue(item.condition.op))
            item.condition.value = row.value->text();
        // A condition that needs a value and has none is left out, as an empty filter-row cell is.
        if (!takesNoValue(item.condition.op) && row.value->text().isEmpty())
            continue;
        result.append(item);
    }
    return result;
}

} // namespace grid
