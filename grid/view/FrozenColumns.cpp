#include "grid/view/FrozenColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScopeGuard>

namespace grid {

namespace {

constexpr int edgeLineWidth = 2;

// The line at the frozen edge. It takes no input, so that the last frozen column's resize grip
// under it still answers. Its colour is the grid's line colour, which the table view carries as
// its palette's Mid (from the grid's style sheet, or else the platform's).
class EdgeLine : public QWidget {
public:
    explicit EdgeLine(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
    }
};

} // namespace

FrozenColumns::FrozenColumns(QHeaderView* header, std::function<int(int)> widthOf, QObject* parent)
    : QObject(parent),
      m_header(header),
      m_widthOf(std::move(widthOf))
{
    // Over the header and the rows alike: a child of the view beside them, not of either.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(header->parentWidget())) {
        m_edge = new EdgeLine(view);
        // The header and the rows move and grow with the view's layout of its parts.
        header->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    connect(header, &QHeaderView::sectionResized, this, [this] { placeEdgeLine(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { placeEdgeLine(); });
}

bool FrozenColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        placeEdgeLine();
    return QObject::eventFilter(watched, event);
}

void FrozenColumns::placeEdgeLine()
{
    if (!m_edge)
        return;
    if (!isActive() || m_header->parentWidget() != m_edge->parentWidget()) {
        m_edge->hide();
        return;
    }
    // On the last frozen column's right edge, from the header's top to the rows' bottom.
    const int last = m_count - 1;
    const auto* rows = static_cast<const QAbstractScrollArea*>(m_header->parentWidget());
    const int headerLeft = m_header->geometry().left();
    const int right =
        headerLeft + m_header->sectionViewportPosition(last) + m_header->sectionSize(last);
    const int top = m_header->geometry().top();
    const int bottom = rows->viewport()->geometry().bottom();
    m_edge->setGeometry(right - edgeLineWidth, top, edgeLineWidth, bottom - top + 1);
    m_edge->raise();
    m_edge->show();
}

int FrozenColumns::columnCount() const
{
    return m_header->count();
}

void FrozenColumns::setCount(int count)
{
    m_count = std::max(0, count);
    apply();
}

int FrozenColumns::frozenWidth() const
{
    int width = 0;
    for (int column = 0; column < std::min(m_count, columnCount()); ++column)
        width += m_widthOf(column);
    return width;
}

int FrozenColumns::maxScrolled(int viewportWidth) const
{
    if (!isActive())
        return 0;
    // Scroll past the fewest columns that let the rest, up to the last, fit beside the frozen.
    const int room = viewportWidth - frozenWidth();
    int width = 0;
    int last = columnCount() - 1;
    while (last >= m_count && width + m_widthOf(last) <= room)
        width += m_widthOf(last--);
    return std::min(last + 1 - m_count, columnCount() - 1 - m_count);
}

int FrozenColumns::pageColumns(int viewportWidth) const
{
    const int room = viewportWidth - frozenWidth();
    int fitting = 0;
    int width = 0;
    for (int column = m_count + m_scrolled; column < columnCount(); ++column) {
        width += m_widthOf(column);
        if (width > room)
            break;
        ++fitting;
    }
    return std::max(1, fitting);
}

void FrozenColumns::setScrolled(int columns)
{
    const int scrolled = std::clamp(columns, 0, std::max(0, columnCount() - 1 - m_count));
    if (scrolled == m_scrolled)
        return;
    m_scrolled = scrolled;
    apply();
    emit scrolledChanged(m_scrolled);
}

void FrozenColumns::reveal(int column, int viewportWidth)
{
    if (!isActive() || column < m_count || column >= columnCount())
        return;
    if (column < m_count + m_scrolled) {
        setScrolled(column - m_count);
        return;
    }
    // Scrolled too little: drop columns on the left until this one's right edge is in view.
    const int room = viewportWidth - frozenWidth();
    int first = m_count + m_scrolled;
    int width = 0;
    for (int c = first; c <= column; ++c)
        width += m_widthOf(c);
    while (width > room && first < column)
        width -= m_widthOf(first++);
    setScrolled(first - m_count);
}

void FrozenColumns::apply()
{
    const bool active = isActive();
    if (!active)
        m_scrolled = 0;
    m_applying = true;
    const auto done = qScopeGuard([this] { m_applying = false; });
    for (int column = 0; column < columnCount(); ++column) {
        const bool hide = active && column >= m_count && column < m_count + m_scrolled;
        if (m_header->isSectionHidden(column) != hide)
            m_header->setSectionHidden(column, hide);
    }
    placeEdgeLine();
}

} // namespace grid
