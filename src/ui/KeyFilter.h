#pragma once
// Lets a screen see every character typed into a control before the control
// does, as a key-press handler: the handler may change the character or drop
// it (set it to QChar()). Backspace arrives as '\b'; keys that type no
// character (Delete, arrows) pass untouched.
#include <QObject>
#include <functional>

class QWidget;

class KeyFilter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QChar &key)>;

    // The filter lives as long as the widget.
    static KeyFilter *install(QWidget *widget, Handler handler);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyFilter(QWidget *widget, Handler handler);
    Handler handler_;
    bool resending_ = false;
};

// The keys every screen answers the same way, installed over the whole
// application (a second call does nothing):
// - Enter on a button presses that button;
// - Enter in a field presses the button the screen made its default, and no
//   other: a button never becomes the default by taking the focus, so a
//   device or erase button never takes Enter from a field;
// - Tab leaves a multi-line text field instead of typing a tab.
void installStandardKeys();
