#include "ui/ScreenLayout.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGridLayout>
#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {
// Remembered per window: the size it was built with is its minimum.
const char *const DesignSizeTaken = "loftmateDesignSizeTaken";

class ScreenLayoutFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType() || watched == handling_)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || !isProgramWindow(window))
            return false;
        // The screen's own show handler sets the texts of the current
        // language; the size follows from them, so it runs first.
        QPointer<QWidget> guard(window);
        QObject *outer = handling_;
        handling_ = window;
        QCoreApplication::sendEvent(window, event);
        handling_ = outer;
        if (guard && guard->isVisible()) {
            fitWindowToLayout(window);
            orderTabsByPosition(window);
        }
        return true;
    }

private:
    QObject *handling_ = nullptr;
};

// Controls reached with Tab, without the parts of a compound control (the
// line edit of a combo box, the viewport of a grid).
QList<QWidget *> tabStops(QWidget *window)
{
    QList<QWidget *> stops;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        bool part = false;
        for (QWidget *p = w->parentWidget(); p && p != window && !part; p = p->parentWidget())
            part = (p->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractScrollArea *>(p);
        if (!part && w->window() == window)
            stops.append(w);
    }
    return stops;
}
} // namespace

bool isProgramWindow(const QWidget *window)
{
    // Qt's own classes begin with a Q; the program's screens do not.
    const char *name = window->metaObject()->className();
    return name[0] != 'Q' && window->layout();
}

void installScreenLayout()
{
    static QPointer<ScreenLayoutFilter> filter;
    if (filter || !qApp)
        return;
    filter = new ScreenLayoutFilter(qApp);
    qApp->installEventFilter(filter);
}

void fitWindowToLayout(QWidget *window)
{
    QLayout *layout = window->layout();
    if (!layout || layout->sizeConstraint() == QLayout::SetFixedSize)
        return;
    if (!window->property(DesignSizeTaken).toBool()) {
        window->setProperty(DesignSizeTaken, true);
        // A fixed design size becomes the minimum; the window may grow.
        const QSize design = window->minimumSize() == window->maximumSize() ? window->minimumSize()
            : window->testAttribute(Qt::WA_Resized)                         ? window->size()
                                                                            : QSize();
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (design.isValid())
            window->setMinimumSize(design.expandedTo(window->minimumSize()));
    }
    layout->invalidate();
    layout->activate();
    const QSize wanted = window->sizeHint().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    if (window->size() != wanted) {
        // Grown or shrunk about its centre, where the dialog was placed.
        const QPoint centre = window->geometry().center();
        const bool placedByUser = window->testAttribute(Qt::WA_Moved);
        window->resize(wanted);
        window->move(window->pos() + centre - window->geometry().center());
        window->setAttribute(Qt::WA_Moved, placedByUser);
    }
    layout->invalidate();
    layout->activate();
}

namespace {
bool isTabStop(const QWidget *w) { return !w->isWindow() && (w->focusPolicy() & Qt::TabFocus); }

// The controls of a layout in the order the eye reads them: a grid row by
// row and each row left to right, a box in its order, nested layouts and
// the layouts of group boxes where they stand.
void collectInReadingOrder(QLayout *layout, QList<QWidget *> &out)
{
    QList<QLayoutItem *> items;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        struct Cell {
            int row, column;
            QLayoutItem *item;
        };
        QList<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells.append({row, column, grid->itemAt(i)});
        }
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (const Cell &c : cells)
            items.append(c.item);
    } else {
        for (int i = 0; i < layout->count(); ++i)
            items.append(layout->itemAt(i));
    }
    for (QLayoutItem *item : items) {
        if (QWidget *w = item->widget()) {
            if (isTabStop(w))
                out.append(w);
            else if (w->layout())
                collectInReadingOrder(w->layout(), out);
        } else if (QLayout *inner = item->layout()) {
            collectInReadingOrder(inner, out);
        }
    }
}
} // namespace

void orderTabsByPosition(QWidget *window)
{
    if (!window->layout())
        return;
    QList<QWidget *> ordered;
    collectInReadingOrder(window->layout(), ordered);
    // Controls placed outside the layouts follow, top to bottom.
    QList<QWidget *> loose;
    for (QWidget *w : tabStops(window))
        if (!ordered.contains(w))
            loose.append(w);
    std::stable_sort(loose.begin(), loose.end(), [window](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(window, QPoint(0, 0)), pb = b->mapTo(window, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    ordered += loose;
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered.at(i - 1), ordered.at(i));
}

bool anotherWindowStaysOnTop(const QWidget *except)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [except](const QWidget *w) {
        return w != except && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}
