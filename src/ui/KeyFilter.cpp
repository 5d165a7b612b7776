#include "ui/KeyFilter.h"

#include <QCoreApplication>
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
