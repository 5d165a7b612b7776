/*
 * Builds the main menu window and runs the one-time start-up. The first show selects the current
 * club record. For international software types it also opens the international ring table and
 * switches the ring grids. Every show and every activation re-applies the captions in the current
 * language and widens the button grid to fit them. Once holdStartup is cleared and D1 exists,
 * Timer1Timer runs the login and the serial port check a single time. Each button hands a
 * MainScreen to openScreen, which looks that screen up in the screen registry.
 */
#include "app/Main.h"

#include "app/Artwork.h"
#include "app/LinkAccess.h"
#include "app/Login.h"
#include "app/ScreenRegistry.h"
#include "app/Settings.h"
#include "app/SettingsRecord.h"
#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"

#include <QDialog>
#include <QGridLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

TFormMain *FormMain = nullptr;

MainScreen raceScreenFor(int typeSoftware)
{
    // Types for which usesWakeWord holds get the VluchtenNL screen; all others get Vluchten.
    return SoftwareType::usesWakeWord(typeSoftware) ? MainScreen::VluchtenNL : MainScreen::Vluchten;
}

TFormMain::TFormMain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setMinimumSize(465, 325);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    imageAchtergrond = new Backdrop(Backdrop::Scene::Menu, this);
    Label1 = makeTitleLabel(this, Qt::white, QPoint(82, 6));
    // Both title labels get the same text, two pixels apart and in different colours. Label4 is
    // created later, so it is drawn above Label1.
    Label4 = makeTitleLabel(this, QColor(0x12, 0x2a, 0x5c), QPoint(80, 4));

    auto button = [this](void (TFormMain::*click)()) {
        auto *b = new QPushButton(this);
        b->setStyleSheet(menuButtonStyle(13));
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    butMaatschappij = button(&TFormMain::butMaatschappijClick);
    butLiefhebbers = button(&TFormMain::butLiefhebbersClick);
    butVluchten = button(&TFormMain::butVluchtenClick);
    butOverige = button(&TFormMain::butOverigeClick);
    butLokalen = button(&TFormMain::butLokalenClick);
    butExit = button(&TFormMain::butExitClick);
    // Three rows of two, each button at least 177 by 73, below the title.
    buttonGrid_ = menuButtonGrid(this, {butMaatschappij, butLiefhebbers, butVluchten, butOverige, butLokalen, butExit},
                                 QSize(177, 73), QMargins(45, 62, 45, 18), QSize(21, 13));

    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &TFormMain::Timer1Timer);

}

void TFormMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const bool first = !shown_;
    if (first) {
        shown_ = true;
        FormShow();
    }
    // FormActivate runs on every show, so the captions follow a language chosen while the menu was
    // hidden.
    FormActivate();
    // Centred at the size its captions gave it.
    if (QScreen *screen = QGuiApplication::primaryScreen(); first && screen)
        move(screen->availableGeometry().center() - rect().center());
}

void TFormMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormMain::FormShow()
{
    D1->TMaatschappij->locate(QStringLiteral("ID"), settingValue(QStringLiteral("HuidigLokaal")));
    const bool international = SoftwareType::usesInternationalRings(D1->softwareType());
    if (international && !D1->TRingenInt->isOpen())
        D1->TRingenInt->open();
    if (international)
        Screens::showRingGridsFor(D1->softwareType());
}

void TFormMain::FormActivate()
{
    setWindowTitle(LangString(79));
    Label4->setText(LangString(80));
    Label1->setText(LangString(80));
    Label1->adjustSize();
    Label4->adjustSize();
    butMaatschappij->setText(LangString(81));
    butLiefhebbers->setText(LangString(82));
    butVluchten->setText(LangString(83));
    butOverige->setText(LangString(84));
    butLokalen->setText(LangString(85));
    butExit->setText(LangString(86));
    evenMenuColumns(buttonGrid_, 177);
    // The title stands in the top margin; a long one widens the menu.
    const int titleRoom = Label1->geometry().right() + 12 - 45 * 2 - buttonGrid_->horizontalSpacing();
    for (int column = 0; column < 2; ++column)
        buttonGrid_->setColumnMinimumWidth(column,
                                           std::max(buttonGrid_->columnMinimumWidth(column), (titleRoom + 1) / 2));
    buttonGrid_->activate();
}

void TFormMain::Timer1Timer()
{
    // Returns on every tick until the splash clears holdStartup and D1 exists.
    if (holdStartup || !D1)
        return;
    Timer1->stop();
    // Set again, with the timer stopped, so the steps below never run twice.
    holdStartup = true;

    if (FormLogin->exec() != QDialog::Accepted) {
        // A cancelled login closes the main window without opening the port.
        close();
        return;
    }
    proposeUsbAdapter(D1->comPoort());
    // When the port fails to open, the settings dialog follows so the user can choose another
    // port.
    if (!linkAccess().open(D1->comPoort())) {
        messages().messageBox(LangString(87) + QStringLiteral("\n") + linkAccess().deviceName(D1->comPoort()),
                              LangString(88), Buttons::Ok, BoxKind::Warning);
        FormSettings->exec();
    }
}

void TFormMain::openScreen(MainScreen screen)
{
    // The signal goes out before the lookup, even when no screen is registered for this value.
    emit opening(screen);
    if (QDialog *form = Screens::mainMenuScreen(screen))
        form->exec();
}

void TFormMain::butMaatschappijClick() { openScreen(MainScreen::Maatschappij); }
void TFormMain::butLiefhebbersClick() { openScreen(MainScreen::Spelers); }
void TFormMain::butVluchtenClick() { openScreen(raceScreenFor(D1->softwareType())); }
void TFormMain::butLokalenClick() { openScreen(MainScreen::Lokalen); }
void TFormMain::butExitClick() { close(); }

void TFormMain::butOverigeClick()
{
    openScreen(MainScreen::Overige);
    FormActivate(); // a language changed meanwhile shows at once
}
