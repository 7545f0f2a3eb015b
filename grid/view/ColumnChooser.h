#pragma once

#include <QListWidget>
#include <QPoint>
#include <QWidget>

#include <memory>

class QLabel;

namespace grid {

class ColumnDrag;
class GridWidget;

// The chooser's list of hidden columns. An entry carried out with the mouse is a ColumnDrag (the
// list keeps the mouse while the button is held), so that it works on every platform; a double
// click or Enter asks for the entry's column to be shown.
class ColumnChooserList : public QListWidget {
    Q_OBJECT
public:
    explicit ColumnChooserList(QWidget* parent = nullptr);
    ~ColumnChooserList() override;

    // Marks the list as the place a carried header would go.
    void setDropTarget(bool on);
    bool isDropTarget() const { return m_dropTarget; }

signals:
    void showRequested(const QString& field);
    void entryDragMoved(const QString& field, const QPoint& globalPos);
    void entryDropped(const QString& field, const QPoint& globalPos);
    // Esc, or the list hidden, while an entry is carried: it goes nowhere.
    void entryDragCancelled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void cancelDrag();

    QString m_pressedField;
    QPoint m_pressPos;
    QString m_draggedField;
    std::unique_ptr<ColumnDrag> m_drag;
    bool m_dropTarget = false;
};

// A small tool window beside the grid that lists its hidden columns, in column order, and stays
// open while the user works. A header carried into it hides that column (never the last one in
// view); an entry carried back onto the header shows its column between the two headers nearest
// to where it is let go; a double click or Enter shows it at the place it had before it was
// hidden. It follows every change of the columns, whatever made it. Esc closes it.
//
// It also answers the corner cell above the indicator column: a click opens it, a right click
// opens the header's menu for no column.
class ColumnChooser : public QWidget {
    Q_OBJECT
public:
    explicit ColumnChooser(GridWidget& grid);

    // Shows the chooser (beside the grid's lower right corner the first time), in front, with
    // the keyboard in its list.
    void open();
    ColumnChooserList* list() const { return m_list; }
    // The hidden fields as listed.
    QStringList entries() const;
    // A header carried by the mouse and let go at a global position: true when it landed on the
    // chooser (the column is hidden, unless it is the last one in view).
    bool takeColumn(const QString& field, const QPoint& globalPos);
    // Shows a hidden column, before the field given (at the end when empty); with no place
    // given at all it comes back where it was.
    void showColumn(const QString& field);
    void showColumnBefore(const QString& field, const QString& before);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    bool contains(const QPoint& globalPos) const;
    // Where an entry let go at a global position would go: whether over the header, and the
    // field it would go before (empty: after the last column).
    bool headerDropPlace(const QPoint& globalPos, QString* before, int* markX) const;
    void dropEntry(const QString& field, const QPoint& globalPos);

    GridWidget& m_grid;
    QLabel* m_hint = nullptr;
    ColumnChooserList* m_list = nullptr;
    QWidget* m_corner = nullptr; // the corner cell above the indicator column, a child of the grid
    bool m_placed = false;
};

} // namespace grid
