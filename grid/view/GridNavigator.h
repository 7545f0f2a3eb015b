#pragma once

#include "grid/style/GridStyleSheet.h"

#include <QWidget>

#include <array>

class QLabel;
class QToolButton;

namespace grid {

// The navigator's buttons in the order they are shown.
enum class NavigatorButton {
    First,
    PriorPage,
    Prior,
    Next,
    NextPage,
    Last,
    Insert,
    Delete,
    Edit,
    Post,
    Cancel,
    Refresh,
    SaveBookmark,
    GotoBookmark,
    Filter,
};
inline constexpr int navigatorButtonCount = 15;

// The caption of a button, used as its accessible name and tool tip ("Prior Page").
QString navigatorButtonName(NavigatorButton button);

// The bar below the rows: record-moving buttons, the (disabled) editing buttons of a read-only
// grid, refresh, bookmarks, the filter builder, and the "N of M" record-position panel. The
// panel is named "Record position" for screen readers and gives its "N of M" as its accessible
// description, so that both what it is and what it says can be heard.
class GridNavigator : public QWidget {
    Q_OBJECT
public:
    explicit GridNavigator(QWidget* parent = nullptr);

    QToolButton* button(NavigatorButton which) const { return m_buttons[std::size_t(which)]; }
    // focusedRow is 0-based, -1 when no row is focused; enables the moving buttons to match.
    void setPosition(qsizetype focusedRow, qsizetype rowCount);
    // The info panel's "N of M" counts records, not group rows: the focused record's 1-based
    // position among the records shown (0 for none) and their number. Without groups these are
    // the row position and the row count that setPosition() gives.
    void setRecordPosition(qsizetype recordNumber, qsizetype recordCount);
    // What the other buttons can do now; a button that could do nothing is disabled. Save
    // Bookmark needs a focused record (a group row is none), Go to Bookmark a bookmark the filter
    // lets show, Refresh rows that were loaded.
    void setAvailable(bool focusedOnRecord, bool bookmarkReachable, bool refreshable);
    // Refresh is offered unless its owner has a reload of its own under way.
    void setRefreshEnabled(bool enabled);
    QString infoText() const;
    QLabel* infoPanel() const { return m_info; }
    // The buttons' pictures take the sheet's glyph colour, or else the palette's.
    void applyGridStyleSheet(const GridStyleSheet& sheet);

signals:
    void clicked(grid::NavigatorButton which);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateEnabled();
    void drawGlyphs();

    std::array<QToolButton*, navigatorButtonCount> m_buttons{};
    QLabel* m_info = nullptr;
    GridStyleSheet m_sheet;
    qsizetype m_focusedRow = -1;
    qsizetype m_rowCount = 0;
    qsizetype m_recordNumber = 0;
    qsizetype m_recordCount = 0;
    bool m_focusedOnRecord = false;
    bool m_bookmarkReachable = false;
    bool m_refreshable = false;
    bool m_refreshEnabled = true;
};

} // namespace grid
