/*
 * A dialog that edits a filter as a list of plain conditions followed by groups, each group a
 * FilterGroupBox. Condition rows are kept in m_rows and laid out in m_rowsLayout; groups are kept
 * in m_groups and laid out below them in m_groupsLayout, all inside one scroll area. Every add or
 * remove of a row or group rebuilds the tab order through orderFocus. conditions and groups read
 * the editors back, leaving out conditions that lack a needed value and groups that are empty.
 */
#include "grid/view/FilterBuilderDialog.h"

#include "grid/view/FilterGroupBox.h"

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

// Delegates with no groups.
FilterBuilderDialog::FilterBuilderDialog(const QStringList& fields,
                                         const QList<FieldCondition>& conditions, QWidget* parent)
    : FilterBuilderDialog(fields, conditions, {}, parent)
{
}

FilterBuilderDialog::FilterBuilderDialog(const QStringList& fields,
                                         const QList<FieldCondition>& conditions,
                                         const std::vector<FilterGroup>& groups, QWidget* parent)
    : QDialog(parent),
      m_fields(fields)
{
    setWindowTitle(QStringLiteral("Filter builder"));
    setAccessibleName(QStringLiteral("Filter builder"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Show the rows that meet all of these conditions and groups:"), this);
    layout->addWidget(intro);

    // The host has no parent here; the scroll area takes it over in setWidget.
    auto* rowsHost = new QWidget;
    auto* hostLayout = new QVBoxLayout(rowsHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout = new QVBoxLayout;
    m_groupsLayout = new QVBoxLayout;
    hostLayout->addLayout(m_rowsLayout);
    hostLayout->addLayout(m_groupsLayout);
    // The stretch keeps rows and groups packed at the top while they fill less than the scroll
    // area's height.
    hostLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(rowsHost);
    scroll->setAccessibleName(QStringLiteral("Conditions"));
    scroll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(scroll, 1);

    m_addCondition = new QPushButton(QStringLiteral("&Add condition"), this);
    m_addCondition->setAccessibleName(QStringLiteral("Add condition"));
    // With auto-default off, the button does not become the default when it takes the focus, so
    // Enter keeps going to OK.
    m_addCondition->setAutoDefault(false);
    connect(m_addCondition, &QPushButton::clicked, this, [this] { addCondition({}); });
    m_addGroup = new QPushButton(QStringLiteral("Add &group (OR)"), this);
    m_addGroup->setAccessibleName(QStringLiteral("Add group"));
    m_addGroup->setToolTip(
        QStringLiteral("A group joins conditions on any fields with OR or AND, with brackets"));
    m_addGroup->setAutoDefault(false);
    connect(m_addGroup, &QPushButton::clicked, this, [this] { addGroup(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Kept so that orderFocus can end the keyboard chain on OK and then Cancel.
    m_closingButtons = {buttons->button(QDialogButtonBox::Ok),
                        buttons->button(QDialogButtonBox::Cancel)};
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_addCondition);
    bottom->addWidget(m_addGroup);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    for (const FieldCondition& condition : conditions)
        addCondition(condition);
    for (const FilterGroup& group : groups)
        addGroup(group);
    // With nothing given, one empty row is offered so the user can start at once.
    if (conditions.isEmpty() && groups.empty())
        addCondition({});
    // Each added group takes the focus for its join box, so the focus is moved back here to the
    // first row.
    if (!m_rows.isEmpty())
        m_rows.front().field->setFocus();
    resize(640, 360);
}

void FilterBuilderDialog::addCondition(const FieldCondition& condition)
{
    Row row = ConditionRow::make(m_fields, condition);
    QWidget* box = row.box;
    // The box pointer identifies the row, because row indices shift as other rows are removed.
    connect(row.remove, &QToolButton::clicked, this, [this, box] { removeRow(box); });
    m_rowsLayout->addWidget(row.box);
    row.box->show(); // now, so that it takes the focus at once
    m_rows.append(row);
    orderFocus();
    row.field->setFocus();
}

FilterGroupBox* FilterBuilderDialog::addGroup(const FilterGroup& group)
{
    auto* box = new FilterGroupBox(FilterGroupBox::Kind::Group, m_fields);
    connect(box, &FilterGroupBox::removeRequested, this, [this, box] { removeGroup(box); });
    connect(box, &FilterGroupBox::itemsChanged, this, &FilterBuilderDialog::orderFocus);
    m_groupsLayout->addWidget(box);
    box->show();
    m_groups.append(box);
    // A new empty group starts with two conditions, the least that an OR or AND joins.
    if (group.isEmpty()) {
        box->addCondition();
        box->addCondition();
    } else {
        box->setGroup(group);
    }
    orderFocus();
    box->joinBox()->setFocus();
    return box;
}

// A box that is no longer listed is ignored. The box is deleted later because its own remove
// button is still emitting the click that led here; the focus moves to Add condition first, so it
// is not left inside the hidden box.
void FilterBuilderDialog::removeRow(QWidget* box)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].box == box) {
            m_rows.removeAt(i);
            box->hide();
            box->deleteLater();
            m_addCondition->setFocus();
            orderFocus();
            return;
        }
    }
}

// Deleted later for the same reason as a row, since the group's own signal called this; the focus
// goes to Add group.
void FilterBuilderDialog::removeGroup(FilterGroupBox* group)
{
    m_groups.removeAll(group);
    group->hide();
    group->deleteLater();
    m_addGroup->setFocus();
    orderFocus();
}

// Rows and groups are made as the user adds them, so Qt's order of creation would send the
// keyboard past a later row to an earlier group: follow the order shown instead.
void FilterBuilderDialog::orderFocus()
{
    QList<QWidget*> chain;
    for (const Row& row : std::as_const(m_rows))
        chain += row.focusChain();
    for (FilterGroupBox* group : std::as_const(m_groups))
        chain += group->focusChain();
    chain += {m_addCondition, m_addGroup};
    chain += m_closingButtons;
    // Linking each widget to the next makes the whole list one tab sequence, rows first, then
    // groups, then the buttons.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

QList<FieldCondition> FilterBuilderDialog::conditions() const
{
    QList<FieldCondition> result;
    // Rows whose read gives nothing are left out.
    for (const Row& row : m_rows)
        if (const auto condition = row.read())
            result.append(*condition);
    return result;
}

std::vector<FilterGroup> FilterBuilderDialog::groups() const
{
    std::vector<FilterGroup> result;
    for (FilterGroupBox* box : m_groups) {
        FilterGroup group = box->group();
        // Empty groups add nothing to the filter, so they are dropped.
        if (!group.isEmpty())
            result.push_back(std::move(group));
    }
    return result;
}

} // namespace grid
