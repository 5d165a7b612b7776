#include "ui/ScreenLayout.h"

#include "base/Registry.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QApplication>
#include <QGridLayout>
#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {
// Remembered per window: the size it was built with is its minimum.
const char *const DesignSizeTaken = "loftmateDesignSizeTaken";
// The size the user gave the window (this run or the last one), and the
// size its layout gave it when it was last fitted.
const char *const RememberedSize = "loftmateRememberedSize";
const char *const FittedSize = "loftmateFittedSize";
const char *const PlaceTaken = "loftmatePlaceTaken";
const char *const Place = "loftmatePlace"; // where it was when it was closed

QString placeKey(const QWidget *window, const char *what)
{
    return QStringLiteral("Windows/%1/%2").arg(window->objectName(), QLatin1String(what));
}

// A window closed is remembered where the user left it, and as large as he
// made it; a size that came from the texts of a language is not his.
void rememberPlace(QWidget *window)
{
    if (window->objectName().isEmpty())
        return;
    auto settings = openUserSettings();
    const QByteArray place = window->saveGeometry();
    window->setProperty(Place, place);
    settings->setValue(placeKey(window, "geometry"), place);
    if (window->size() != window->property(FittedSize).toSize()) {
        window->setProperty(RememberedSize, window->size());
        settings->setValue(placeKey(window, "size"), window->size());
    }
}

// A window opens where it was closed, not moved by its frame (the title
// bar's height each time under some window managers); at its first opening
// in a run it takes the place of the last run.
void takeRememberedPlace(QWidget *window)
{
    if (window->objectName().isEmpty())
        return;
    if (window->property(PlaceTaken).toBool()) {
        window->restoreGeometry(window->property(Place).toByteArray());
        return;
    }
    window->setProperty(PlaceTaken, true);
    auto settings = openUserSettings();
    const QByteArray saved = settings->value(placeKey(window, "geometry")).toByteArray();
    if (!saved.isEmpty())
        window->restoreGeometry(saved);
    const QSize size = settings->value(placeKey(window, "size")).toSize();
    if (size.isValid())
        window->setProperty(RememberedSize, size);
}

class ScreenLayoutFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType() || watched == handling_)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || !isProgramWindow(window) || event->spontaneous())
            return false;
        if (type == QEvent::Hide) {
            rememberPlace(window);
            return false;
        }
        takeRememberedPlace(window);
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
            focusFirstField(window);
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

namespace {
// The width a window manager needs to show the title whole, with the title
// bar's icon and buttons beside it.
int titleWidth(const QWidget *window)
{
    constexpr int TitleBarRoom = 140;
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + TitleBarRoom;
}
} // namespace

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
    // Never smaller than its layout and its title ask; as large as the user left it.
    const QSize wanted = window->sizeHint()
                             .expandedTo(window->minimumSizeHint())
                             .expandedTo(window->minimumSize())
                             .expandedTo(QSize(titleWidth(window), 0))
                             .expandedTo(window->property(RememberedSize).toSize());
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
    window->setProperty(FittedSize, window->size());
}

namespace {
bool isField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QTextEdit *>(w);
}
} // namespace

// A dialog opens with the focus in a field, never left on a button of its
// last opening: what the user types goes where he sees the caret. A screen
// that put the focus in a field itself keeps it there.
void focusFirstField(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    if (!qobject_cast<QDialog *>(window) || (focus && isField(focus) && focus->isVisible()))
        return;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->window() == window && isField(w) && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !(qobject_cast<QLineEdit *>(w) && static_cast<QLineEdit *>(w)->isReadOnly())) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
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
