#pragma once

#include "grid/engine/FilterScan.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace table {
class Table;
}

namespace grid {

class GridWidget;

// The find line above a grid's rows (Ctrl+F): it looks for its text in every visible column's
// shown text, case and accents aside, highlights it in the cells and steps through the rows
// holding it, in display order (Enter or F3 forward, Shift+Enter or Shift+F3 back, round at the
// ends), with "3 of 120" beside it. Only rows passing the filter count; a row inside a collapsed
// group is shown when stepped to. Esc closes it, taking the highlights away.
class FindPanel : public QWidget {
    Q_OBJECT
public:
    explicit FindPanel(GridWidget* grid);
    ~FindPanel() override;

    // Shows the panel with its text selected, ready for typing.
    void open();
    // Hides it and gives the focus back to the rows.
    void close();
    void findNext() { step(true); }
    void findPrevious() { step(false); }

    // What the cells highlight: the text while the panel is open, else nothing.
    QString findText() const;
    int matchCount() const { return static_cast<int>(m_matches.size()); }
    // The focused row's place among the matches, from 1; 0 when it holds no match.
    int currentMatch() const;

    QLineEdit* box() const { return m_box; }
    QLabel* countLabel() const { return m_count; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* closeButton() const { return m_close; }

signals:
    // The highlighted text changed (empty: none).
    void findTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildParts();
    void textEdited();
    // Finds the rows again when the rows or the columns searched have changed.
    void refind(bool force);
    // The matches in display order, as positions among the filtered records.
    void listMatches();
    void step(bool forward, bool includeCurrent = false);
    void showCount();
    // The focused row's position among the filtered records, or -1.
    int focusedRecord() const;

    GridWidget* m_grid;
    QLabel* m_caption = nullptr;
    QLineEdit* m_box = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_close = nullptr;

    RowBits m_found;                      // table rows holding the text
    std::vector<std::uint32_t> m_matches; // positions among the filtered records, ascending
    // What m_found was found in, so that a sort or a group toggle does not search again.
    QString m_foundText;
    std::weak_ptr<const table::Table> m_foundTable;
    QStringList m_foundFields;
};

} // namespace grid
