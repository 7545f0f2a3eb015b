/*
 * Implements the value check list and the popup around it. CheckListModel keeps one char flag per
 * value and a running count of ticks. Row 0 stands for (Select All), and row i stands for value
 * i-1. A copy of the flags taken at construction lets isChanged report whether the user did
 * anything. The popup hands the model to a ValueSearchBox, which puts a searching model between it
 * and the list view. On confirm, the popup reads either the search's ticked matches or the check
 * list's flags before emitting applied.
 */
#include "grid/view/ValueFilterPopup.h"

#include "grid/view/ValueSearch.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace grid {

CheckListModel::CheckListModel(QStringList values, const QStringList& checked, bool allChecked,
                               QObject* parent)
    : QAbstractListModel(parent),
      m_values(std::move(values)),
      m_checked(std::size_t(m_values.size()), 0)
{
    // The set makes each lookup constant time. Checked values not in the list are ignored.
    const QSet<QString> picked(checked.begin(), checked.end());
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        // Example: values {a, b, c}, checked {b} and allChecked false give flags 0, 1, 0 and a
        // count of 1.
        m_checked[std::size_t(i)] = allChecked || picked.contains(m_values[i]);
        m_checkedCount += m_checked[std::size_t(i)];
    }
    // Snapshot for isChanged. Ticking a value and unticking it again counts as unchanged.
    m_opened = m_checked;
}

int CheckListModel::rowCount(const QModelIndex& parent) const
{
    // One row more than there are values, for (Select All) at row 0.
    return parent.isValid() ? 0 : int(m_values.size()) + 1;
}

Qt::CheckState CheckListModel::selectAllState() const
{
    if (m_checkedCount == 0)
        return Qt::Unchecked;
    // Example: 1 of 3 ticked gives PartiallyChecked. With no values at all, the count is 0 and the
    // result is Unchecked.
    return m_checkedCount == m_values.size() ? Qt::Checked : Qt::PartiallyChecked;
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        if (row == 0)
            return QStringLiteral("(Select All)");
        const QString& value = m_values[row - 1];
        return value.isEmpty() ? blankCaption() : value;
    }
    if (role == Qt::CheckStateRole)
        return row == 0 ? selectAllState()
                        : (m_checked[std::size_t(row - 1)] ? Qt::Checked : Qt::Unchecked);
    return {};
}

bool CheckListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    // Any state other than Unchecked, PartiallyChecked included, counts as a tick.
    const bool check = Qt::CheckState(value.toInt()) != Qt::Unchecked;
    if (index.row() == 0) {
        // Row 0 sets every flag at once, so the whole list is reported changed.
        std::fill(m_checked.begin(), m_checked.end(), char(check));
        m_checkedCount = check ? m_values.size() : 0;
        emit dataChanged(this->index(0), this->index(rowCount() - 1), {Qt::CheckStateRole});
        return true;
    }
    char& flag = m_checked[std::size_t(index.row() - 1)];
    // The count moves only when the flag really flips, so setting the same state twice keeps it
    // right.
    if (bool(flag) != check) {
        flag = check;
        m_checkedCount += check ? 1 : -1;
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // Row 0's tristate depends on the count, so it is refreshed after every single change.
    emit dataChanged(this->index(0), this->index(0), {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                           : Qt::NoItemFlags;
}

QStringList CheckListModel::checkedValues() const
{
    QStringList values;
    for (qsizetype i = 0; i < m_values.size(); ++i)
        if (m_checked[std::size_t(i)])
            values.append(m_values[i]);
    return values;
}

bool CheckListModel::allChecked() const
{
    // With no values this is true, since 0 equals 0.
    return m_checkedCount == m_values.size();
}

ValueFilterPopup::ValueFilterPopup(const QString& field, const QStringList& values,
                                   const QStringList& checked, bool allChecked, QWidget* parent,
                                   std::vector<int> counts)
    : QFrame(parent, Qt::Popup)
{
    // The popup deletes itself on close, whether closed by OK, by Cancel, or by a click outside
    // the popup.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(field + QStringLiteral(" values"));
    // The popup owns the model. The search box built next wraps it and becomes the list's model.
    m_model = new CheckListModel(values, checked, allChecked, this);
    m_list = new QListView(this);
    m_list->setUniformItemSizes(true); // keeps long value lists cheap
    m_list->setAccessibleName(field + QStringLiteral(" values"));
    // The search box shows the list through a narrowing model, with each value's row count.
    m_search = new ValueSearchBox(field, m_model, std::move(counts), m_list, this);
    // The list's model is now the search model, and its row 0, (Select All), starts as the current
    // row.
    m_list->setCurrentIndex(m_list->model()->index(0, 0));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &ValueFilterPopup::confirm);
    // A search with nothing ticked has nothing to apply (it would hide every row).
    connect(m_search->searchModel(), &ValueSearchModel::searchMarksChanged, this, [this] {
        const ValueSearchModel* search = m_search->searchModel();
        // Outside a search, OK stays enabled. During a search, it needs at least one ticked match.
        m_ok->setEnabled(!search->searching() || !search->checkedMatches().empty());
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(300, 320);
    // Typing goes straight into the search box as soon as the popup opens.
    m_search->setFocus();
}

} // namespace grid

namespace grid {

void ValueFilterPopup::keyPressEvent(QKeyEvent* event)
{
    // Enter confirms the picked values, as a dialog's default button would.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With OK disabled, Enter is swallowed rather than passed to the base class.
        if (m_ok->isEnabled())
            m_ok->click();
        return;
    }
    QFrame::keyPressEvent(event);
}

void ValueFilterPopup::confirm()
{
    const ValueSearchModel* search = m_search->searchModel();
    if (search->searching()) {
        // The search is the user's pick: what it lists ticked, nothing it hides.
        QStringList values;
        // checkedMatches holds value indexes into the check list, not view rows, so they map
        // straight to values.
        for (const int value : search->checkedMatches())
            values.append(m_model->value(value));
        // A search with no ticked match applies nothing and leaves the popup open.
        if (values.isEmpty())
            return;
        // all is true only when the ticked matches cover every value: for example, a search
        // matching all 5 of 5 values, with every match ticked.
        emit applied(values, values.size() == m_model->valueCount());
    } else if (m_model->isChanged()) {
        emit applied(m_model->checkedValues(), m_model->allChecked());
    }
    // Both an unchanged confirm and an applied one close the popup. Only the empty search returns
    // early above.
    close();
}

} // namespace grid
