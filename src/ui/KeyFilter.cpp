#include "ui/KeyFilter.h"

#include "ui/ScreenLayout.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTextEdit>
#include <QKeyEvent>
#include <QWidget>

KeyFilter::KeyFilter(QWidget *widget, Handler handler) : QObject(widget), handler_(std::move(handler))
{
    widget->installEventFilter(this);
}

KeyFilter *KeyFilter::install(QWidget *widget, Handler handler)
{
    return new KeyFilter(widget, std::move(handler));
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (resending_ || event->type() != QEvent::KeyPress || !handler_)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QChar typed;
    if (key->key() == Qt::Key_Backspace)
        typed = QChar('\b');
    else if (!key->text().isEmpty() && key->text().at(0).isPrint())
        typed = key->text().at(0);
    else
        return false;

    QChar result = typed;
    handler_(result);
    if (result == typed)
        return false;
    if (result.isNull())
        return true; // dropped without a sound
    // Hand the control the changed character instead.
    const int code = result.isLetter() ? result.toUpper().unicode() : result.unicode();
    QKeyEvent changed(QEvent::KeyPress, code, key->modifiers() & ~Qt::ShiftModifier, QString(result),
                      key->isAutoRepeat(), ushort(key->count()));
    resending_ = true;
    QCoreApplication::sendEvent(watched, &changed);
    resending_ = false;
    return true;
}

namespace {
class StandardKeys final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            leaveTextWithTab(watched);
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !isProgramWindow(button->window()))
            return false;
        auto *push = qobject_cast<QPushButton *>(button);
        if (event->type() == QEvent::Polish && push) {
            // No button becomes the default by taking the focus or by standing
            // first: only the one the screen names answers Enter from a field.
            push->setAutoDefault(false);
            return false;
        }
        if (event->type() == QEvent::KeyPress && (push || qobject_cast<QToolButton *>(button))) {
            // Enter on a button presses that button, as a click would.
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (button->isEnabled())
                    button->animateClick();
                return true;
            }
        }
        return false;
    }

private:
    // A tab is never part of a remark: Tab moves on to the next control.
    static void leaveTextWithTab(QObject *watched)
    {
        if (auto *plain = qobject_cast<QPlainTextEdit *>(watched))
            plain->setTabChangesFocus(true);
        else if (auto *rich = qobject_cast<QTextEdit *>(watched))
            rich->setTabChangesFocus(true);
    }
};
} // namespace

void installStandardKeys()
{
    static QPointer<StandardKeys> filter;
    if (filter || !qApp)
        return;
    filter = new StandardKeys(qApp);
    qApp->installEventFilter(filter);
}
