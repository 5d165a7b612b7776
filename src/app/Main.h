#pragma once
// The main menu: the application's main window with six large buttons, each
// opening its screen modally, and the start-up timer that runs the login and
// the port test once the splash has gone.
#include <QWidget>

class Backdrop;
class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;

// The screens the main menu opens.
enum class MainScreen { Maatschappij, Spelers, VluchtenNL, Vluchten, Overige, Lokalen };

// Software types 1, 2, 3 and 6 keep the race list, the others the race badges.
MainScreen raceScreenFor(int typeSoftware);

class TFormMain : public QWidget {
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);

    // While set, Timer1 does nothing: set at creation, cleared by the splash
    // when it closes, set again when the start-up steps run, so they run once.
    bool holdStartup = true;

    QPushButton *butMaatschappij, *butLiefhebbers, *butVluchten, *butOverige, *butLokalen, *butExit;
    QTimer *Timer1;
    Backdrop *imageAchtergrond;
    QLabel *Label1, *Label4;

    void FormShow();
    void FormActivate();
    void Timer1Timer();

    void butMaatschappijClick();
    void butLiefhebbersClick();
    void butVluchtenClick();
    void butOverigeClick();
    void butLokalenClick();
    void butExitClick();

signals:
    // A button is about to open this screen.
    void opening(MainScreen screen);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void openScreen(MainScreen screen);
    bool shown_ = false;
    QGridLayout *buttonGrid_ = nullptr;
};

extern TFormMain *FormMain;
