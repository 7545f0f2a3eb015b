/*
 * Filters a check list's values by a typed text, comparing keys made by searchKey, which strips
 * accents before foldText. ValueSearchModel sits between the check list and the list view. Without
 * a search it mirrors the source row for row and forwards ticks to it. With a search it lists only
 * the matches, each with its own tick that starts set and is kept apart from the source. All
 * values are folded once into a single string, with each value's end offset recorded.
 * ValueCountDelegate paints each value's row count at the right edge, and ValueSearchBox connects
 * its text to the model and moves the list's current row.
 */
#include "grid/view/ValueSearch.h"

#include "grid/engine/FoldedColumn.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>

#include <algorithm>
#include <string_view>

namespace grid {

std::string searchKey(const QString& text)
{
    // Plain ASCII, most values, has no accent to drop.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return foldText(text);
    // Decomposed, a letter's accents are marks of their own, dropped here.
    QString bare = text.normalized(QString::NormalizationForm_D);
    // Example: "é" decomposes into "e" plus a combining acute accent; the accent is removed,
    // leaving "e".
    bare.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return foldText(bare);
}

ValueSearchModel::ValueSearchModel(QAbstractItemModel* checkList, std::vector<int> counts,
                                   QObject* parent)
    : QAbstractListModel(parent),
      m_source(checkList),
      m_counts(std::move(counts))
{
    // A mark set in the full list (by another view) shows here, unless a search has its own.
    connect(m_source, &QAbstractItemModel::dataChanged, this, [this] {
        // m_forwarding skips the echo of this model's own setData. During a search, the ticks
        // shown are the search's own, so source changes are not passed on.
        if (m_forwarding || searching())
            return;
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    });
    // A reset source invalidates every folded key and match. All of them are dropped, and
    // foldValues rebuilds the keys on the next search.
    connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
        beginResetModel();
        m_folded.clear();
        m_foldedEnds.clear();
        m_search.clear();
        m_matches.clear();
        m_matchMarks.clear();
        m_checkedMatches = 0;
        endResetModel();
    });
}

int ValueSearchModel::valueCount() const
{
    // The source's row 0 is (Select All), so the value count is its row count minus one, and never
    // below zero.
    return std::max(0, m_source->rowCount() - 1);
}

int ValueSearchModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Row 0 stays (Select All) in both modes.
    return 1 + (searching() ? int(m_matches.size()) : valueCount());
}

int ValueSearchModel::sourceRow(int row) const
{
    if (row <= 0 || !searching())
        return row;
    // Example: with matches {4, 9}, view row 2 maps to value 9, which is source row 10.
    return m_matches[std::size_t(row - 1)] + 1;
}

void ValueSearchModel::foldValues()
{
    // Folds only once, on the first search. Later calls return at once because the end offsets are
    // already filled.
    if (!m_foldedEnds.empty() || valueCount() == 0)
        return;
    const int values = valueCount();
    m_foldedEnds.reserve(std::size_t(values));
    for (int value = 0; value < values; ++value) {
        // Example: for keys "ab" and "c", m_folded becomes "abc" and the end offsets are 2 and 3.
        m_folded += searchKey(m_source->index(value + 1, 0).data().toString());
        m_foldedEnds.push_back(std::uint32_t(m_folded.size()));
    }
}

void ValueSearchModel::setSearchText(const QString& text)
{
    // The same text again changes nothing and keeps the user's marks.
    if (text == m_search)
        return;
    foldValues();
    const std::string folded = searchKey(text);
    // A longer search finds a part of what the shorter one found: look only there.
    const bool narrowing = searching() && folded.find(m_foldedSearch) != std::string::npos;
    std::vector<int> matches;
    const auto test = [&](int value) {
        // Value 0 starts at offset 0, and each later value starts at the end of the one before it.
        const std::uint32_t begin = value == 0 ? 0 : m_foldedEnds[std::size_t(value - 1)];
        const std::string_view shown(m_folded.data() + begin,
                                     m_foldedEnds[std::size_t(value)] - begin);
        if (shown.find(folded) != std::string_view::npos)
            matches.push_back(value);
    };
    if (narrowing) {
        for (int value : m_matches)
            test(value);
    } else if (!text.isEmpty()) {
        for (int value = 0; value < valueCount(); ++value)
            test(value);
    }
    // One reset covers both the changed row count and the fresh marks.
    beginResetModel();
    m_search = text;
    m_foldedSearch = folded;
    m_matches = std::move(matches);
    // What a search finds is what the user is after: it comes up ticked.
    m_matchMarks.assign(m_matches.size(), 1);
    m_checkedMatches = int(m_matches.size());
    endResetModel();
    // Lets the popup recheck whether its OK button may be enabled.
    emit searchMarksChanged();
}

std::vector<int> ValueSearchModel::checkedMatches() const
{
    std::vector<int> checked;
    for (std::size_t i = 0; i < m_matches.size(); ++i)
        if (m_matchMarks[i])
            checked.push_back(m_matches[i]);
    return checked;
}

QVariant ValueSearchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const int value = sourceRow(row) - 1;
    // During a search, the ticks come from the search's own marks, not from the source.
    if (searching() && role == Qt::CheckStateRole) {
        if (row > 0)
            return m_matchMarks[std::size_t(row - 1)] ? Qt::Checked : Qt::Unchecked;
        if (m_checkedMatches == 0)
            return Qt::Unchecked;
        return m_checkedMatches == int(m_matches.size()) ? Qt::Checked : Qt::PartiallyChecked;
    }
    // Value -1 is (Select All), and values past the counts vector have no count. Both give an
    // invalid variant for RowCountRole, which the delegate treats as a row with no count.
    const bool counted = value >= 0 && std::size_t(value) < m_counts.size();
    if (role == RowCountRole)
        return counted ? QVariant(m_counts[std::size_t(value)]) : QVariant();
    const QVariant shown = m_source->index(value + 1, 0).data(role);
    // Accessible text carries the count too, for example "Paris (12)".
    if (role == Qt::AccessibleTextRole && counted)
        return QStringLiteral("%1 (%2)").arg(shown.toString()).arg(m_counts[std::size_t(value)]);
    return shown;
}

void ValueSearchModel::markMatches(bool check)
{
    std::fill(m_matchMarks.begin(), m_matchMarks.end(), char(check));
    m_checkedMatches = check ? int(m_matches.size()) : 0;
}

bool ValueSearchModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    const bool check = Qt::CheckState(value.toInt()) != Qt::Unchecked;
    if (searching() && index.row() == 0) {
        markMatches(check);
    } else if (searching()) {
        char& mark = m_matchMarks[std::size_t(index.row() - 1)];
        // The count moves by the difference: ticking an unticked match adds 1, unticking a ticked
        // match takes 1 away, and setting the same state adds 0.
        m_checkedMatches += int(check) - int(mark != 0);
        mark = check;
    } else {
        // The guard stops the constructor's dataChanged handler from re-emitting the source's
        // change. This method emits its own change below.
        m_forwarding = true;
        m_source->setData(m_source->index(sourceRow(index.row()), 0), value, role);
        m_forwarding = false;
    }
    // The whole list is refreshed, because row 0's state can change with any row.
    emit dataChanged(this->index(0), this->index(rowCount() - 1), {Qt::CheckStateRole});
    if (searching())
        emit searchMarksChanged();
    return true;
}

Qt::ItemFlags ValueSearchModel::flags(const QModelIndex& index) const
{
    // Flags come from the mapped source row, so each row is checkable exactly as the check list
    // says.
    return index.isValid() ? m_source->flags(m_source->index(sourceRow(index.row()), 0))
                           : Qt::NoItemFlags;
}

void ValueCountDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const QVariant count = index.data(ValueSearchModel::RowCountRole);
    if (!count.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QString text = QString::number(count.toInt());
    // Reserves 8 pixels beyond the count's text: the count is drawn 4 pixels from the right edge.
    const int width = option.fontMetrics.horizontalAdvance(text) + 8;
    QStyleOptionViewItem value = option;
    // The value is drawn in the narrower rectangle so it does not run under the count.
    value.rect.setRight(option.rect.right() - width);
    // The highlight of the current row reaches under the count too.
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(option.state & QStyle::State_Active
                                                                ? QPalette::Active
                                                                : QPalette::Inactive,
                                                            QPalette::Highlight));
    QStyledItemDelegate::paint(painter, value, index);
    painter->save();
    // Grey beside the value, but readable on the highlight.
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                             : option.palette.color(QPalette::Disabled, QPalette::Text));
    painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    painter->restore();
}

QSize ValueCountDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // Widens the hint by the count's width plus the same 8 pixels that paint reserves.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QVariant count = index.data(ValueSearchModel::RowCountRole);
    if (count.isValid())
        size.rwidth() += option.fontMetrics.horizontalAdvance(QString::number(count.toInt())) + 8;
    return size;
}

ValueSearchBox::ValueSearchBox(const QString& field, QAbstractItemModel* checkList,
                               std::vector<int> counts, QListView* list, QWidget* parent)
    : QLineEdit(parent),
      m_model(new ValueSearchModel(checkList, std::move(counts), this)),
      m_list(list)
{
    setPlaceholderText(QStringLiteral("Search"));
    setAccessibleName(field + QStringLiteral(" search"));
    setClearButtonEnabled(true);
    // The list shows the search model, not the check list itself. The box owns that model.
    list->setModel(m_model);
    list->setItemDelegate(new ValueCountDelegate(list));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model->setSearchText(text);
        // After each text change, the first match becomes the current row, or (Select All) when
        // nothing matches.
        m_list->setCurrentIndex(m_model->index(m_model->rowCount() > 1 ? 1 : 0));
    });
}

void ValueSearchBox::keyPressEvent(QKeyEvent* event)
{
    // The Down arrow moves focus from the box to the list, so values can be ticked from the
    // keyboard.
    if (event->key() == Qt::Key_Down) {
        m_list->setFocus(Qt::TabFocusReason);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace grid
