/*
 * Shows the busy window while the program talks to a device: a dialog-styled widget with a
 * folder-to-folder copy animation, a line of text and a progress bar that only appears once a
 * count is given. One global instance, FormCommunicatie, is created by the first showBusyWindow
 * and set back to null when the widget is destroyed, so hideBusyWindow and setBusyProgress do
 * nothing while there is none. showBusyWindow sets the text, brings the window to the front and
 * pumps events so it is painted before the blocking work starts. The animation's timer runs only
 * while it is visible and advances a frame counter that paintEvent turns into sheet positions.
 */
#include "ui/Combusy.h"

#include "base/Strings.h"
#include "ui/ScreenLayout.h"
#include "ui/WorkWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

TFormCommunicatie *FormCommunicatie = nullptr;

namespace {
// A cycle of 24 frames at 60 ms each lasts 1.44 seconds.
constexpr int FrameCount = 24;
constexpr int FrameMs = 60;

// The tab spans the top quarter at 40% of the width; the body starts at 15% of the height, so it
// overlaps the tab's lower part and hides it.
void drawFolder(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(120, 90, 20), 1.5));
    p.setBrush(QColor(240, 200, 90));
    QPainterPath tab;
    tab.addRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.4, r.height() * 0.25), 2, 2);
    p.drawPath(tab);
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.15, r.width(), r.height() * 0.85), 3, 3);
}

// The sheet is a 16 by 20 rectangle centred on the origin after translate and rotate; save and
// restore keep that transform from reaching the other drawings.
void drawSheet(QPainter &p, const QPointF &centre, qreal tilt)
{
    p.save();
    p.translate(centre);
    p.rotate(tilt);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(-8, -10, 16, 20));
    for (int line = 0; line < 4; ++line)
        p.drawLine(QPointF(-5, -6 + line * 4), QPointF(5, -6 + line * 4));
    p.restore();
}

} // namespace

CopyAnimation::CopyAnimation(QWidget *parent) : QWidget(parent), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("Animate1"));
    setMinimumSize(sizeHint());
    timer_->setInterval(FrameMs);
    // The timer is parented to the widget, so it goes with it; the frame wraps from 23 back to 0.
    connect(timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % FrameCount;
        update();
    });
}

// The frame only advances while the widget is shown.
void CopyAnimation::showEvent(QShowEvent *) { timer_->start(); }
void CopyAnimation::hideEvent(QHideEvent *) { timer_->stop(); }

void CopyAnimation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // h is the height less a 4 px margin above and below; each folder is 0.9h wide and 0.7h tall
    // and sits at the bottom, one at each side.
    const qreal h = height() - 8;
    const QRectF from(4, 4 + h * 0.3, h * 0.9, h * 0.7);
    const QRectF to(width() - 4 - h * 0.9, from.top(), from.width(), from.height());
    drawFolder(p, from);
    drawFolder(p, to);
    // Two sheets in flight, half a cycle apart, along an arc between the folders.
    for (int sheet = 0; sheet < 2; ++sheet) {
        // The second sheet is offset by 12 frames; for example, at frame 3 sheet 0 has t = 0.125
        // and sheet 1 has (3 + 12) % 24 / 24 = 0.625.
        const qreal t = qreal((frame_ + sheet * FrameCount / 2) % FrameCount) / FrameCount;
        const qreal x = from.center().x() + t * (to.center().x() - from.center().x());
        // 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so each sheet leaves and lands at the
        // folder tops and rises 0.55h above them midway; the tilt then turns from -20 to +20
        // degrees.
        const qreal y = from.top() - 4 * t * (1 - t) * (h * 0.55);
        drawSheet(p, QPointF(x, y), -20 + 40 * t);
    }
}

TFormCommunicatie::TFormCommunicatie(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      Label1(new QLabel(this)), Animate1(new CopyAnimation(this)), ProgressBar1(new QProgressBar(this))
{
    setObjectName(QStringLiteral("FormCommunicatie"));
    // It stands on the screen that works while it is shown, and may go with it.
    connect(this, &QObject::destroyed, [] { FormCommunicatie = nullptr; });
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setFormat(QStringLiteral("%v / %m"));
    ProgressBar1->setFixedHeight(16);
    // The bar keeps its place when hidden, so the text does not jump.
    QSizePolicy keepPlace = ProgressBar1->sizePolicy();
    // Keeping the size while hidden keeps the label's place the same whether or not the bar shows.
    keepPlace.setRetainSizeWhenHidden(true);
    ProgressBar1->setSizePolicy(keepPlace);
    ProgressBar1->hide();
    setMinimumSize(404, 140); // wider for a long text
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 4, 9, 6);
    layout->setSpacing(2);
    layout->addWidget(Animate1, 1, Qt::AlignHCenter);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
}

void TFormCommunicatie::showEvent(QShowEvent *)
{
    // The title is set again each time the window is shown.
    setWindowTitle(LangString(22));
    // Falls back to the primary screen when the widget has no screen yet, and centres the window
    // in the screen's available area.
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (where)
        move(where->availableGeometry().center() - rect().center());
}

void showBusyWindow(const QString &text)
{
    if (!FormCommunicatie)
        FormCommunicatie = new TFormCommunicatie();
    // Changing a window's flags hides it: only while it is not shown.
    const bool onTop = anotherWindowStaysOnTop(FormCommunicatie);
    // setWindowFlag hides a visible window, so the on-top flag is only brought in line while the
    // window is hidden, and only when it differs.
    if (!FormCommunicatie->isVisible() && FormCommunicatie->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        FormCommunicatie->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Only a visible window whose text changes is refitted after showing; a window that was hidden
    // gets its layout when it is shown.
    const bool resized = FormCommunicatie->Label1->text() != text && FormCommunicatie->isVisible();
    FormCommunicatie->Label1->setText(text);
    WorkWindow::showInFront(FormCommunicatie);
    if (resized)
        fitWindowToLayout(FormCommunicatie);
    // The exchange that follows blocks the event loop: paint now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FormCommunicatie->repaint();
}

void hideBusyWindow()
{
    if (FormCommunicatie) {
        WorkWindow::hide(FormCommunicatie);
        // The bar is hidden so the next showing starts without it until setBusyProgress is called
        // again.
        FormCommunicatie->ProgressBar1->hide();
    }
}

void setBusyProgress(int done, int total)
{
    // A total of zero or less leaves the bar as it is; done is clamped, so 12 of 10 shows 10 / 10.
    if (!FormCommunicatie || total <= 0)
        return;
    QProgressBar *bar = FormCommunicatie->ProgressBar1;
    bar->setRange(0, total);
    bar->setValue(qBound(0, done, total));
    bar->show();
    bar->repaint();
}
