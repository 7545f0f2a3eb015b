#pragma once

#include <QDateEdit>

class QLineEdit;

namespace platform {

// A date box that takes a date typed in full over its whole text exactly as typed. Qt's own date
// box edits section by section and completes what is typed from the date it shows ("01/10/2026"
// typed over "13/12/2026" gives 13/10/2026). Here a printable key over the whole text (or into
// an empty box) opens a plain text editor in the box's place, where the user types freely; the
// box takes the date as soon as the text is one. A text that is no date when the user leaves it
// stays as typed, marked, and the box reads as holding no acceptable date, so that nothing takes
// a date the user did not write. Editing inside one section, the arrows and the calendar work
// as in Qt's box.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;

    // The date a text typed in full stands for under the box's format, or none. A day or month
    // of one digit is as good as one of two; nothing is taken from the date shown.
    QDate typedDate(const QString& text) const;
    // Whether the box shows a typed text that is not a date, and that text.
    bool showsRefusedText() const { return m_refused; }
    QString typedText() const;

signals:
    // A text typed in full was left (focus moved on, or Enter) without being a date.
    void typedTextRefused(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool wholeTextSelected() const;
    void startTyping(const QString& first);
    void takeTyped(const QString& text);
    // Leaving the typed text: kept as a date, or kept as typed and marked refused.
    void finishTyping();
    void endTyping();
    void focusBeforeBox();
    void setRefused(bool refused);

    QLineEdit* m_typing = nullptr; // the free editor, while the user types a whole date
    bool m_takingTyped = false;
    bool m_refused = false;
};

} // namespace platform
