/*
 * Keeps a child's distances to chosen parent edges through parent resizes: anchor() attaches a
 * keeper that is a Qt child of the widget, so it is deleted with it. The keeper records the
 * child's geometry against its parent once and recomputes it on each Resize event of the parent,
 * while setBottomInset reaches that keeper by its object name.
 */
#include "platform/Anchors.h"

#include <QEvent>

namespace platform {

namespace {

const QString keeperName = QStringLiteral("platform_anchorKeeper");

class AnchorKeeper : public QObject {
public:
    AnchorKeeper(QWidget* child, Qt::Edges edges) : QObject(child), m_child(child), m_edges(edges)
    {
        // The child must already have a parent here, and its current geometry is taken as the
        // designed one.
        const QWidget* parent = child->parentWidget();
        const QRect g = child->geometry();
        m_left = g.x();
        m_top = g.y();
        // QRect::right() is x + width - 1, so a 400-wide parent with a child at x 10, width 100
        // gives 400 - 109 - 1 = 290.
        m_right = parent->width() - g.right() - 1;
        m_bottom = parent->height() - g.bottom() - 1;
        m_width = g.width();
        m_height = g.height();
        setObjectName(keeperName);
        child->parentWidget()->installEventFilter(this);
    }

    void setBottomInset(int inset)
    {
        m_inset = inset;
        place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_child->parentWidget())
            place();
        // Returning false lets the parent still handle its own resize as usual.
        return false;
    }

private:
    void place()
    {
        const QWidget* parent = m_child->parentWidget();
        int x = m_left, w = m_width, y = m_top, h = m_height;
        if (m_edges.testFlag(Qt::RightEdge)) {
            if (m_edges.testFlag(Qt::LeftEdge))
                w = std::max(0, parent->width() - m_left - m_right);
            else
                x = parent->width() - m_right - m_width;
        }
        if (m_edges.testFlag(Qt::BottomEdge)) {
            if (m_edges.testFlag(Qt::TopEdge))
                h = std::max(0, parent->height() - m_top - m_bottom - m_inset);
            else
                y = parent->height() - m_bottom - m_height;
        }
        // Auto-sized labels keep their own width and height.
        if (!m_edges.testFlag(Qt::LeftEdge) || !m_edges.testFlag(Qt::RightEdge))
            w = m_child->width();
        if (!m_edges.testFlag(Qt::TopEdge) || !m_edges.testFlag(Qt::BottomEdge))
            h = m_child->height();
        m_child->setGeometry(x, y, w, h);
    }

    QWidget* m_child;
    Qt::Edges m_edges;
    int m_left, m_top, m_right, m_bottom, m_width, m_height;
    int m_inset = 0;
};

} // namespace

void anchor(QWidget* child, Qt::Edges edges)
{
    new AnchorKeeper(child, edges);
}

void setBottomInset(QWidget* child, int inset)
{
    // The keeper has no meta-object of its own: it is found by name and is the only such child.
    if (auto* keeper = child->findChild<QObject*>(keeperName, Qt::FindDirectChildrenOnly))
        static_cast<AnchorKeeper*>(keeper)->setBottomInset(inset);
}

} // namespace platform
