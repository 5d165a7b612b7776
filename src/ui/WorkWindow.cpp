#include "ui/WorkWindow.h"

#include <QApplication>
#include <QWidget>

namespace WorkWindow {

void showInFront(QWidget *window)
{
    if (!window->isVisible()) {
        // Every screen is modal: the one in front started the work.
        QWidget *active = QApplication::activeModalWidget();
        if (!active)
            active = QApplication::activeWindow();
        if (active && (active == window || window->isAncestorOf(active)))
            active = nullptr;
        if (window->parentWidget() != active)
            window->setParent(active, window->windowFlags()); // only while hidden: it recreates the window
        // Keys stay with the screen; the link watches Escape over the whole program.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    window->show();
    window->raise();
}

void hide(QWidget *window)
{
    window->hide();
    if (window->parentWidget())
        window->setParent(nullptr, window->windowFlags());
}

} // namespace WorkWindow
