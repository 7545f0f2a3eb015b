/*
 * Find bar for the grid: it searches the displayed text, counts the rows holding it and steps the
 * focus between them. refind gets a per-record bit set of hits from findRows and caches it against
 * the text, the field names and the table; listMatches maps it onto positions in the group tree's
 * record order, giving the ascending m_matches that step and currentMatch search by binary search.
 * Shortcuts on the grid open the panel and step, findTextChanged hands the text to the cell
 * delegate for highlighting, and focus moves and model resets keep the count current. close drops
 * the cache and clears the highlight.
 */
#include "grid/view/FindPanel.h"

#include "grid/engine/FindScan.h"
#include "grid/view/GridCellDelegate.h"
#include "grid/view/GridItemModel.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

namespace grid {

namespace {

QToolButton* makeButton(const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(text);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Bits are packed 64 to a word: row 70 is bit 6 of word 1. A row past the end of the set counts as
// not set.
bool isSet(const RowBits& bits, std::uint32_t row)
{
    return (row >> 6) < bits.size() && ((bits[row >> 6] >> (row & 63)) & 1u);
}

} // namespace

FindPanel::FindPanel(GridWidget* grid) : QWidget(grid), m_grid(grid)
{
    setAccessibleName(QStringLiteral("Find panel"));
    buildParts();
    hide();
    // The keys work wherever the focus is inside the grid: in the rows, the box, the filter row.
    const auto shortcut = [grid](const QKeySequence& keys, auto slot) {
        auto* s = new QShortcut(keys, grid);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, grid, slot);
    };
    shortcut(QKeySequence::Find, [this] { open(); });
    // F3 and Shift+F3 step only while the panel is open; otherwise they open it.
    shortcut(QKeySequence(Qt::Key_F3), [this] { isVisible() ? findNext() : open(); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3),
             [this] { isVisible() ? findPrevious() : open(); });
    // The cells highlight what is found.
    connect(this, &FindPanel::findTextChanged, this, [grid](const QString& text) {
        GridTableView* view = grid->tableView();
        // Only a GridCellDelegate is told the text, but the viewport repaints either way so
        // highlights appear or go.
        if (auto* cells = qobject_cast<GridCellDelegate*>(view->itemDelegate()))
            cells->setFindText(text);
        view->viewport()->update();
    });
    // "3 of 120" tells where the focus is, however it moved.
    connect(grid->tableView(), &GridTableView::focusedRowChanged, this, [this] {
        if (isVisible())
            showCount();
    });
    // A new filter, sorting, grouping or rows: the count and the steps follow the display.
    connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] {
        if (isVisible())
            refind(false);
    });
}

FindPanel::~FindPanel() = default;

void FindPanel::buildParts()
{
    m_caption = new QLabel(QStringLiteral("Find"), this);
    m_box = new QLineEdit(this);
    m_box->setAccessibleName(QStringLiteral("Find"));
    m_box->setClearButtonEnabled(true);
    m_box->installEventFilter(this);
    m_caption->setBuddy(m_box);
    m_count = new QLabel(this);
    m_count->setAccessibleName(QStringLiteral("Matches"));
    // Room for "0000 of 0000000" keeps the layout from shifting as the count changes length.
    m_count->setMinimumWidth(
        m_count->fontMetrics().horizontalAdvance(QStringLiteral("0000 of 0000000")));
    m_previous =
        makeButton(QStringLiteral("Previous"), QStringLiteral("Previous (Shift+F3)"), this);
    m_next = makeButton(QStringLiteral("Next"), QStringLiteral("Next (F3)"), this);
    m_close = makeButton(QStringLiteral("Close"), QStringLiteral("Close (Esc)"), this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_caption);
    layout->addWidget(m_box, 1);
    layout->addWidget(m_count);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_close);

    connect(m_box, &QLineEdit::textChanged, this, &FindPanel::textEdited);
    connect(m_previous, &QToolButton::clicked, this, &FindPanel::findPrevious);
    connect(m_next, &QToolButton::clicked, this, &FindPanel::findNext);
    connect(m_close, &QToolButton::clicked, this, &FindPanel::close);
}

void FindPanel::open()
{
    // Opening an already open panel only refocuses and selects the text; searching and the first
    // step happen when it first shows.
    const bool wasOpen = isVisible();
    show();
    m_box->setFocus(Qt::ShortcutFocusReason);
    m_box->selectAll();
    if (!wasOpen) {
        refind(true);
        emit findTextChanged(findText());
        // Steps to the first match at or after the focus only when the focused row is not already
        // a match.
        if (!m_matches.empty() && currentMatch() == 0)
            step(true, true);
    }
}

void FindPanel::close()
{
    // Read before hide(), which moves the focus out of the panel; the table gets the focus back
    // only if the panel had it.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    m_found.clear();
    m_matches.clear();
    m_foundTable.reset();
    emit findTextChanged(QString());
    if (hadFocus)
        m_grid->tableView()->setFocus(Qt::OtherFocusReason);
}

QString FindPanel::findText() const
{
    // A hidden panel reports no text, which clears the highlight and makes textEdited a no-op.
    return isVisible() ? m_box->text() : QString();
}

void FindPanel::textEdited()
{
    if (!isVisible())
        return;
    refind(true);
    emit findTextChanged(findText());
    // As the user types, the focus goes to the first row holding the text from where it is.
    if (!m_matches.empty() && currentMatch() == 0)
        step(true, true);
    showCount();
}

void FindPanel::refind(bool force)
{
    const GridEngine& engine = m_grid->engine();
    QStringList fields;
    for (int column = 0; column < engine.columnCount(); ++column)
        fields.append(engine.fieldName(column));
    // The bits are reused only when force is false and the text, field names and table object are
    // unchanged, so a model reset with the same search only relists matches in the new display
    // order; the weak pointer also detects a table that is gone.
    const bool same = !force && m_foundText == m_box->text() && m_foundFields == fields
                      && !m_foundTable.expired() && m_foundTable.lock() == engine.table();
    if (!same) {
        m_found = findRows(engine, m_box->text());
        m_foundText = m_box->text();
        m_foundFields = fields;
        m_foundTable = engine.table();
    }
    listMatches();
    showCount();
}

void FindPanel::listMatches()
{
    m_matches.clear();
    // records lists table rows in display order; position i goes into m_matches when records[i] is
    // a hit, so records {5, 2, 9} with rows 2 and 9 found give m_matches {1, 2}.
    const std::vector<std::uint32_t>& records = m_grid->engine().groupTree().records();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (isSet(m_found, records[i]))
            m_matches.push_back(static_cast<std::uint32_t>(i));
}

int FindPanel::focusedRecord() const
{
    const int row = m_grid->focusedRow();
    // Group rows and no focus give -1; recordNumber minus one is the display position m_matches
    // uses.
    if (row < 0 || m_grid->engine().isGroupRow(row))
        return -1;
    return m_grid->engine().recordNumber(row) - 1;
}

int FindPanel::currentMatch() const
{
    const int record = focusedRecord();
    if (record < 0)
        return 0;
    // One-based index of the focused record among the matches, 0 if it is none: m_matches {1, 2,
    // 7} with record 7 focused gives 3.
    const auto at = std::lower_bound(m_matches.begin(), m_matches.end(), std::uint32_t(record));
    return at != m_matches.end() && *at == std::uint32_t(record)
               ? static_cast<int>(at - m_matches.begin()) + 1
               : 0;
}

void FindPanel::step(bool forward, bool includeCurrent)
{
    if (m_matches.empty())
        return;
    const GridEngine& engine = m_grid->engine();
    // From a group row the steps start at its first record, which lies ahead of it.
    const int row = m_grid->focusedRow();
    // With no focused row, forward starts at the first match and backward at the last; the same
    // value is kept when a search runs off the end.
    std::size_t next = forward ? 0 : m_matches.size() - 1; // round at the ends
    if (row >= 0) {
        const auto from = static_cast<std::uint32_t>(std::max(0, engine.recordNumber(row) - 1));
        if (forward) {
            // upper_bound skips the focused record on a plain Next; includeCurrent accepts it.
            // With m_matches {1, 4} and record 4 focused, Next finds the end and wraps to 1.
            const bool here = includeCurrent || engine.isGroupRow(row);
            const auto at = here ? std::lower_bound(m_matches.begin(), m_matches.end(), from)
                                 : std::upper_bound(m_matches.begin(), m_matches.end(), from);
            if (at != m_matches.end())
                next = std::size_t(at - m_matches.begin());
        } else {
            // Backward takes the last match strictly before the focus; from record 1 with {1, 4}
            // that is none, so it wraps to 4.
            const auto at = std::lower_bound(m_matches.begin(), m_matches.end(), from);
            if (at != m_matches.begin())
                next = std::size_t(at - m_matches.begin()) - 1;
        }
    }
    const std::uint32_t record = m_matches[next];
    const int tableRow = static_cast<int>(engine.groupTree().records()[record]);
    m_grid->focusRecord(tableRow);
    // The cell holding the text gets the focus, the first one from the left.
    const int shownRow = m_grid->focusedRow();
    for (int column = 0; column < engine.columnCount(); ++column) {
        // The first column whose display text holds the search text; if none does, the current
        // cell stays where focusRecord left it.
        if (!findSpans(engine.displayText(shownRow, column), m_box->text()).isEmpty()) {
            const QModelIndex cell = m_grid->model()->index(shownRow, column);
            m_grid->tableView()->setCurrentIndex(cell);
            m_grid->tableView()->scrollTo(cell);
            break;
        }
    }
    showCount();
}

void FindPanel::showCount()
{
    QString text;
    if (!m_box->text().isEmpty())
        text = m_matches.empty() ? QStringLiteral("No matches")
                                 : QStringLiteral("%1 of %2").arg(currentMatch()).arg(matchCount());
    m_count->setText(text);
    m_count->setAccessibleDescription(text);
}

bool FindPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return steps forward and Shift+Return back.
            step(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        // Caught in the box so Escape closes the panel before the line edit handles it.
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape with the focus on one of the panel's buttons closes it too.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace grid
