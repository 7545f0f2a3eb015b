#pragma once

// Reading back the error box the program really shows (not the recorder most suites install).

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace testenv {

struct ErrorBoxSeen {
    int count = 0; // boxes shown while the action ran
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::TextFormat textFormat = Qt::AutoText; // how its label reads the text
};

// Runs an action that may show error boxes; reads the first one while it is open, then closes
// every one with its OK button (or Esc when it has none).
template <class Action> ErrorBoxSeen readErrorBoxes(Action action)
{
    ErrorBoxSeen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (seen.count++ == 0) {
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.textFormat = box->textFormat();
            for (QAbstractButton* button : box->buttons())
                seen.buttons << button->text();
        }
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    });
    poll.start();
    action();
    poll.stop();
    return seen;
}

} // namespace testenv
