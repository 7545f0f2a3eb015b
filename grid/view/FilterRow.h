#pragma once

#include "grid/style/GridStyleSheet.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

class QHeaderView;
class QLineEdit;

namespace grid {

// The filter row: one editor per visible column, laid over the header's bottom margin at the
// columns' positions. It belongs to the grid's container, not to the header, so that screen
// readers see each editor. While every editor is empty and none has the focus, the row shows
// "Click here to define a filter" across its width. The editors are no tab stops of their window:
// the grid leads into the row with Up from its first row, Tab and Shift+Tab walk the editors in
// column order (those scrolled out of view included, brought back first), and Down, or Tab past
// either end, leads back to the rows.
class FilterRow : public QWidget {
    Q_OBJECT
public:
    explicit FilterRow(QWidget* parent = nullptr);

    // The visible columns, left to right. Editors are kept per field, so an editor being typed
    // into survives a change elsewhere.
    void setFields(const QStringList& fields);
    const QStringList& fields() const { return m_fields; }
    QLineEdit* editor(const QString& field) const { return m_editors.value(field); }
    QLineEdit* editorAt(int column) const;
    // Shows a field's filter text without reporting it as an edit.
    void showText(const QString& field, const QString& text);
    // Places each editor over its header section (header viewport coordinates map to ours).
    void placeEditors(const QHeaderView* header);
    QString placeholderText() const;
    int preferredHeight() const;
    // The row takes the grid's line colour, so that it reads as part of the table.
    void applyGridStyleSheet(const GridStyleSheet& sheet);

signals:
    void filterEdited(const QString& field, const QString& text);
    // Down arrow in an editor, or Tab past either end: the user wants to go on to the rows.
    void leaveRequested();
    // A column's editor is taking the focus: the column must be in view, shown and placed (one
    // scrolled past beside frozen columns is hidden until then). Handled before the focus moves.
    void columnNeeded(int column);
    // The column whose editor has the focus, or -1 once it has gone.
    void focusedColumnChanged(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* createEditor(const QString& field);
    int columnOf(const QObject* editor) const;
    void stepEditor(QObject* from, int step);
    bool showsPlaceholder() const;

    QStringList m_fields;
    QHash<QString, QLineEdit*> m_editors;
    QList<int> m_boundaries; // right edges of the columns, for the grid lines
    GridStyleSheet m_sheet;
};

} // namespace grid
