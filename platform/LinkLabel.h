#pragma once

#include <QLabel>

namespace platform {

// An underlined label that acts when clicked, and from the keyboard (Enter or Space) when it has
// the focus, so that keyboard users reach what mouse users reach; with the focus it is framed by
// a dotted line, as a focused button shows its focus.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
