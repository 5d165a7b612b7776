/*
 * Watches every event of the application: Escape presses and releases set flags, and while idle()
 * pumps the event loop, user input is swallowed. escapePressed() reads and clears the press latch.
 */
#include "link/EscapeFilter.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace {
// Close counts as input, so a title-bar close is dropped during a wait.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Close: // closing a window by its title bar
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}
} // namespace

EscapeFilter::EscapeFilter(QObject *parent) : QObject(parent) {}

bool EscapeFilter::escapePressed()
{
    // The latch is cleared but down_ is not, so a held key keeps answering true on each query.
    const bool seen = pressed_ || down_;
    pressed_ = false;
    return seen;
}

void EscapeFilter::idle()
{
    if (waiting_)
        return; // a paint handler that waits on the link again
    waiting_ = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    waiting_ = false;
}

bool EscapeFilter::eventFilter(QObject *, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // A stroke may pass here twice (window, then widget): flags only.
            if (type == QEvent::KeyPress) {
                down_ = true;
                // A press outside a wait sets only down_; pressed_ latches presses arriving during
                // idle().
                if (waiting_)
                    pressed_ = true;
            } else if (!key->isAutoRepeat()) {
                // Only a real release clears it; auto-repeat releases are skipped so a held key
                // stays down.
                down_ = false;
            }
        }
    }
    // True drops the event; during a wait Escape itself is dropped once its flags are set.
    return waiting_ && isUserInput(type);
}

EscapeFilter *installEscapeFilter(QApplication &app)
{
    auto *filter = new EscapeFilter(&app);
    app.installEventFilter(filter);
    setEscapeWatch(filter);
    return filter;
}
