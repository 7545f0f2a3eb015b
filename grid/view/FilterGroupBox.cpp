/*
 * Builds one framed box of the filter builder, either a group or a bracket inside a group, and
 * reads it back. setGroup fills the box from a FilterGroup with condition rows and, in a group
 * only, nested bracket boxes; group() walks the items in their shown order and turns them back
 * into terms. Every row or bracket enters through insertItem and leaves through removeItem, which
 * keep m_order, m_rows and the layout in step and emit itemsChanged. A bracket forwards its
 * itemsChanged to its group and reaches the group's removeItem through removeRequested.
 */
#include "grid/view/FilterGroupBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace grid {

FilterGroupBox::FilterGroupBox(Kind kind, const QStringList& fields, QWidget* parent)
    : QFrame(parent),
      m_kind(kind),
      m_fields(fields)
{
    const bool group = kind == Kind::Group;
    const QString noun = group ? QStringLiteral("group") : QStringLiteral("bracket");
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(group ? QStringLiteral("Condition group") : QStringLiteral("Bracket"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);

    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(group ? QStringLiteral("&Group: rows meet")
                                     : QStringLiteral("(&Bracket: rows meet"),
                               this);
    m_join = new QComboBox(this);
    // The item data holds the join as an int, so setGroup and group() map between the enum and the
    // combo through findData and currentData rather than by index.
    m_join->addItem(QStringLiteral("any of these (OR)"), int(FilterGroup::Join::Or));
    m_join->addItem(QStringLiteral("all of these (AND)"), int(FilterGroup::Join::And));
    m_join->setAccessibleName(group ? QStringLiteral("Group joins conditions with")
                                    : QStringLiteral("Bracket joins conditions with"));
    // The caption's "&" mnemonic moves the focus to the join box through this buddy.
    caption->setBuddy(m_join);
    m_remove = new QPushButton(QStringLiteral("Remove ") + noun, this);
    m_remove->setAccessibleName(m_remove->text());
    // Turned off here and on the other buttons so that Return in the dialog does not press a
    // focused box button.
    m_remove->setAutoDefault(false);
    connect(m_remove, &QPushButton::clicked, this, &FilterGroupBox::removeRequested);
    top->addWidget(caption);
    top->addWidget(m_join);
    top->addStretch(1);
    top->addWidget(m_remove);
    layout->addLayout(top);

    m_items = new QVBoxLayout;
    // A group indents its items further than a bracket does (12 against 8).
    m_items->setContentsMargins(group ? 12 : 8, 0, 0, 0);
    layout->addLayout(m_items);

    auto* bottom = new QHBoxLayout;
    m_addCondition = new QPushButton(QStringLiteral("Add condition to ") + noun, this);
    m_addCondition->setAccessibleName(m_addCondition->text());
    m_addCondition->setAutoDefault(false);
    connect(m_addCondition, &QPushButton::clicked, this, [this] { addCondition(); });
    bottom->addWidget(m_addCondition);
    if (group) {
        m_addBracket = new QPushButton(QStringLiteral("Add bracket"), this);
        m_addBracket->setAccessibleName(m_addBracket->text());
        m_addBracket->setAutoDefault(false);
        connect(m_addBracket, &QPushButton::clicked, this, [this] { addBracket(); });
        bottom->addWidget(m_addBracket);
    }
    bottom->addStretch(1);
    if (!group)
        bottom->addWidget(new QLabel(QStringLiteral(")"), this));
    layout->addLayout(bottom);
}

void FilterGroupBox::setGroup(const FilterGroup& group)
{
    // setGroup appends to whatever rows the box already holds; it does not clear them first.
    m_join->setCurrentIndex(m_join->findData(int(group.join)));
    for (const FilterTerm& term : group.terms) {
        if (!term.isBracket()) {
            addCondition(term.condition);
        } else if (FilterGroupBox* bracket = m_kind == Kind::Group ? makeBracket() : nullptr) {
            bracket->setGroup(term.bracket);
        } else {
            // Deeper than the builder shows: its conditions join this box's.
            for (const FilterTerm& inner : term.bracket.terms)
                if (!inner.isBracket())
                    addCondition(inner.condition);
        }
    }
}

FilterGroup FilterGroupBox::group() const
{
    FilterGroup result;
    result.join = FilterGroup::Join(m_join->currentData().toInt());
    // m_order, not m_rows, gives the shown order, so rows and brackets come out interleaved as the
    // user sees them.
    for (QWidget* item : m_order) {
        if (auto* bracket = qobject_cast<FilterGroupBox*>(item)) {
            FilterTerm term;
            term.bracket = bracket->group();
            if (term.bracket.terms.size() == 1) { // a bracket round one term is that term
                FilterTerm only = term.bracket.terms.front();
                term = std::move(only);
            }
            // Keeps a bracket term, or a condition term whose field is set; anything else is left
            // out.
            if (term.isBracket() || !term.condition.field.isEmpty())
                result.terms.push_back(std::move(term));
            continue;
        }
        // Each item is matched to its row by box pointer; when read() yields no condition the row
        // adds no term.
        for (const ConditionRow& row : m_rows)
            if (row.box == item)
                if (const auto condition = row.read())
                    result.terms.push_back({*condition, {}});
    }
    return result;
}

void FilterGroupBox::addCondition(const FieldCondition& condition)
{
    ConditionRow row = ConditionRow::make(m_fields, condition);
    QWidget* box = row.box;
    // The remove button is bound to the box pointer rather than an index, since indices shift as
    // rows come and go.
    connect(row.remove, &QToolButton::clicked, this, [this, box] { removeItem(box); });
    m_rows.append(row);
    insertItem(box);
    row.field->setFocus();
}

FilterGroupBox* FilterGroupBox::addBracket()
{
    FilterGroupBox* bracket = makeBracket();
    // A bracket added by the user starts with one empty condition; makeBracket alone, as setGroup
    // uses it, leaves it empty for the loaded terms.
    if (bracket)
        bracket->addCondition();
    return bracket;
}

FilterGroupBox* FilterGroupBox::makeBracket()
{
    if (m_kind != Kind::Group)
        return nullptr;
    auto* bracket = new FilterGroupBox(Kind::Bracket, m_fields, this);
    // New brackets default to AND whatever the group's join; setGroup overrides this when loading.
    bracket->m_join->setCurrentIndex(bracket->m_join->findData(int(FilterGroup::Join::And)));
    connect(bracket, &FilterGroupBox::removeRequested, this,
            [this, bracket] { removeItem(bracket); });
    connect(bracket, &FilterGroupBox::itemsChanged, this, &FilterGroupBox::itemsChanged);
    insertItem(bracket);
    return bracket;
}

QList<FilterGroupBox*> FilterGroupBox::brackets() const
{
    QList<FilterGroupBox*> result;
    for (QWidget* item : m_order)
        if (auto* bracket = qobject_cast<FilterGroupBox*>(item))
            result.append(bracket);
    return result;
}

QList<QWidget*> FilterGroupBox::focusChain() const
{
    // Join box and Remove button first, then each item in shown order with brackets expanded
    // recursively, then the add buttons; m_addBracket is null in a bracket.
    QList<QWidget*> chain{m_join, m_remove};
    for (QWidget* item : m_order) {
        if (auto* bracket = qobject_cast<FilterGroupBox*>(item)) {
            chain += bracket->focusChain();
            continue;
        }
        for (const ConditionRow& row : m_rows)
            if (row.box == item)
                chain += row.focusChain();
    }
    chain.append(m_addCondition);
    if (m_addBracket)
        chain.append(m_addBracket);
    return chain;
}

void FilterGroupBox::insertItem(QWidget* item)
{
    m_items->addWidget(item);
    // Shown now rather than on the layout's next pass, so that it can take the focus at once.
    item->show();
    m_order.append(item);
    emit itemsChanged();
}

void FilterGroupBox::removeItem(QWidget* item)
{
    m_order.removeAll(item);
    // removeIf finds nothing when the item is a bracket, leaving m_rows as it was.
    m_rows.removeIf([item](const ConditionRow& row) { return row.box == item; });
    // The keyboard stays in the box rather than falling to the dialog's first control.
    m_addCondition->setFocus();
    // Hidden now but deleted later, because this runs from the item's own button or
    // removeRequested signal and deleting at once would destroy the sender mid-emit.
    item->hide();
    item->deleteLater();
    emit itemsChanged();
}

} // namespace grid
