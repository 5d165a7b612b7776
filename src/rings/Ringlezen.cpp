/*
 * Builds the small dialog that asks for the pigeon at the antenna and says how to stop, and the
 * AntennaWindow that shows and hides it around each device wait. The one global FormRingLezen is
 * created by the first show() and set back to null when destroyed, so the next show() builds a new
 * one. Its texts are set again on every show, so a change of language or software type appears the
 * next time it opens.
 */
#include "rings/Ringlezen.h"

#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "link/Communicatie.h"
#include "ui/WorkWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFormRingLezen *FormRingLezen = nullptr;

TFormRingLezen::TFormRingLezen(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      Label1(new QLabel(this)), Label2(new QLabel(this))
{
    setObjectName(QStringLiteral("FormRingLezen"));
    // It stands on the screen that reads while it is shown, and may go with it.
    connect(this, &QObject::destroyed, [] { FormRingLezen = nullptr; });
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont big = Label1->font();
    // Title text 1.4 times the inherited size: a 9-point font becomes 12.6 points.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    Label1->setFont(big);
    for (QLabel *l : {Label1, Label2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
    }
    setFixedSize(380, 120);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(Label1);
    layout->addSpacing(8);
    layout->addWidget(Label2);
    layout->addStretch();
}

void TFormRingLezen::showEvent(QShowEvent *event)
{
    FormShow();
    // A window that is not yet placed has no screen, so the primary screen is used.
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    // Centring on the available geometry keeps it clear of task bars; with no screen at all it
    // stays where it is.
    if (where)
        move(where->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

void TFormRingLezen::FormShow()
{
    setWindowTitle(LangString(106));
    Label1->setText(LangString(107));
    // The wake-word devices are also stopped from the keyboard.
    const int type = D1 ? D1->softwareType() : SoftwareType::None;
    Label2->setText(LangString(SoftwareType::usesWakeWord(type) ? 198 : 108));
}

void WidgetAntennaWindow::show()
{
    if (!FormRingLezen)
        FormRingLezen = new TFormRingLezen;
    WorkWindow::showInFront(FormRingLezen);
    serialLink().waitShownByScreen = true; // this window tells how to stop
    // The wait for the pigeon blocks the event loop: paint now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FormRingLezen->repaint();
}

void WidgetAntennaWindow::hide()
{
    serialLink().waitShownByScreen = false;
    if (FormRingLezen)
        WorkWindow::hide(FormRingLezen);
}

void installAntennaWindow()
{
    // A function-local static: one window for the program's lifetime, and every call installs the
    // same address.
    static WidgetAntennaWindow window;
    setAntennaWindow(&window);
}
