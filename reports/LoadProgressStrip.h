#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

class QLabel;
class QPushButton;

// The strip between a report's grid and its export line while the report loads: that the server
// is working, until the first rows arrive, then the rows received so far, with the seconds since
// the press, updated a few times a second, and a Cancel button (Esc presses it). Hidden
// otherwise; while it shows, the grid above makes room for it.
class LoadProgressStrip : public QFrame {
    Q_OBJECT
public:
    // Placed under the grid's designed bottom edge, as wide as the grid, kept there on resizes.
    explicit LoadProgressStrip(QWidget* grid);

    void begin();
    void setRows(qint64 rows);
    void end();

    // "Serverul pregateste datele: 3 s" until rows arrive, then
    // "Se incarca datele: 12.345 randuri primite, 3 s"
    QString progressText() const;
    QLabel* progressLabel() const { return m_label; }
    QPushButton* cancelButton() const { return m_cancel; }

    static constexpr int kHeight = 28;

signals:
    void cancelRequested();

private:
    void showProgress();

    QWidget* m_grid;
    QLabel* m_label;
    QPushButton* m_cancel;
    QTimer m_tick;
    QElapsedTimer m_elapsed;
    qint64 m_rows = 0;
};
