#pragma once
// Answers the modal dialogs a test opens: each new modal dialog is recorded
// by its object name and handled by the next queued action; a dialog with no
// action left is rejected, so that a test never hangs in a dialog.
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class ModalDriver {
public:
    using Action = std::function<void(QWidget *)>;

    ModalDriver()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    // Queues what to do with the next modal dialog.
    ModalDriver &then(Action action)
    {
        actions_.append(std::move(action));
        return *this;
    }

    QStringList seen; // object names, in the order the dialogs opened

private:
    void poll()
    {
        handled_.removeIf([](const QPointer<QWidget> &w) { return !w || !w->isVisible(); });
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || handled_.contains(w))
            return;
        handled_.append(w);
        seen << w->objectName();
        Action action = actions_.isEmpty() ? Action() : actions_.takeFirst();
        QPointer<QWidget> target(w);
        // Run outside this slot: the action may open a dialog of its own.
        QTimer::singleShot(0, [target, action] {
            if (!target)
                return;
            if (action)
                action(target);
            else if (auto *d = qobject_cast<QDialog *>(target.data()))
                d->reject();
        });
    }

    QTimer timer_;
    QList<Action> actions_;
    QList<QPointer<QWidget>> handled_;
};
