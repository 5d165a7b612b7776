/*
 * Builds every dialog of the program once at start-up and tears them down at the end, keeping them
 * in global pointers. createForms creates the main window and the screens that need no data first,
 * opens the database, then creates the rest. It returns an exit status when start-up must stop, or
 * no value when the program should go on. The four small functions at the end are handed to
 * Screens::install, so other code reaches these screens through them rather than through the
 * globals.
 */
#include "app/Forms.h"

#include "app/About.h"
#include "app/Kiestaal.h"
#include "app/Login.h"
#include "app/Overige.h"
#include "app/ScreenRegistry.h"
#include "app/Settings.h"
#include "app/Softwareinst.h"
#include "app/Wachtwoord.h"
#include "backup/Backup.h"
#include "club/Kiesliefhebber.h"
#include "club/Landen.h"
#include "club/Lokalen.h"
#include "club/Maatschappij.h"
#include "club/Speler.h"
#include "data/Data1.h"
#include "ui/Combusy.h"
#include "link/Communicatie.h"
#include "pincode/Pincode1.h"
#include "pincode/Pincode2.h"
#include "races/Kiesvlucht.h"
#include "races/Vluchten.h"
#include "races/Vluchtennl.h"
#include "readout/ReadoutScreen.h"
#include "reports/RepLiefhebber.h"
#include "reports/RepLiefhebbers.h"
#include "rings/Genringen.h"
#include "rings/Kiesduif.h"
#include "rings/Ringlezen.h"
#include "rings/Spelerdetail.h"
#include "ui/KeyFilter.h"
#include "ui/ScreenLayout.h"

#include <QTimer>

std::optional<int> createForms()
{
    // Every screen is sized from its texts and answers the keys alike.
    installScreenLayout();
    installStandardKeys();
    // FormMain must come first: the dialogs after it are its children, and D1's onReady starts its
    // Timer1.
    FormMain = new TFormMain;
    FormOverige = new TFormOverige(FormMain);
    FormAbout = new TFormAbout(FormMain);
    // FormSettings must exist before the port callback below can open it.
    FormSettings = new TFormSettings(FormMain);
    // A device exchange that cannot open the port offers the settings.
    serialLink().onPortUnavailable = [] { FormSettings->exec(); };

    D1 = new TD1;
    D1->onReady = [] { FormMain->Timer1->start(); };
    // On RestartNeeded (status 0) or Failed (status 1), the screens below are never created.
    switch (D1->open()) {
    case TD1::OpenResult::Ready: break;
    case TD1::OpenResult::RestartNeeded: return 0;
    case TD1::OpenResult::Failed: return 1;
    }

    FormWachtwoord = new TFormWachtwoord(FormMain);
    FormSpelers = new TFormSpelers(FormMain);
    FormSpeler = new TFormSpeler(FormMain);
    FormLanden = new TFormLanden(FormMain);
    FormMaatschappij = new TFormMaatschappij(FormMain);
    FormVluchten = new TFormVluchten(FormMain);
    FormLogin = new TFormLogin(FormMain);
    // FormBackup and RepLiefhebbers join here.
    FormBackup = new TFormBackup(FormMain);
    RepLiefhebbers = new TRepLiefhebbers(FormMain);
    FormGenereerRingen = new TFormGenereerRingen(FormMain);
    FormPincode1 = new TFormPincode1(FormMain);
    FormPincode2 = new TFormPincode2(FormMain);
    // FormRingLezen and FormCommunicatie have no parent, so destroyForms deletes them separately.
    FormRingLezen = new TFormRingLezen; // a window of its own, never modal
    installAntennaWindow();
    FormCommunicatie = new TFormCommunicatie; // a window of its own, never modal
    FormLokalen = new TFormLokalen(FormMain);
    SoftWareKiezen = new TSoftWareKiezen(FormMain);
    FormVluchtenNL = new TFormVluchtenNL(FormMain);
    FormKiesLiefhebber = new TFormKiesLiefhebber(FormMain);
    FormKiesDuif = new TFormKiesDuif(FormMain);
    // FormKiesDuif, RepLiefhebber, RepLiefhebberInt and FormKiesVlucht join here.
    RepLiefhebber = new TRepLiefhebber(FormMain);
    RepLiefhebberInt = new TRepLiefhebberInt(FormMain);
    FormKiesVlucht = new TFormKiesVlucht(FormMain);

    // These hooks join screens to each other, so each screen they name must already exist.
    FormSpeler->openCountryList = [] { return FormLanden->exec() == QDialog::Accepted; };
    FormSpelers->printFancierList = [] { RepLiefhebbers->preview(); };
    // Installed last, once every screen that the four functions return exists.
    Screens::install({mainMenuScreen, backupScreen, runFlightDataReadout, switchRingGrids});
    return std::nullopt;
}

void destroyForms()
{
    // The port callback is cleared first, so no later port failure can reach a deleted
    // FormSettings.
    serialLink().onPortUnavailable = nullptr;
    Screens::clear();
    // Deleting FormMain deletes every dialog created with it as parent. The pointers below are
    // only reset.
    delete FormMain; // the dialogs are its children
    FormMain = nullptr;
    FormOverige = nullptr;
    FormAbout = nullptr;
    FormSettings = nullptr;
    FormWachtwoord = nullptr;
    FormSpelers = nullptr;
    FormSpeler = nullptr;
    FormLanden = nullptr;
    FormMaatschappij = nullptr;
    FormVluchten = nullptr;
    FormLogin = nullptr;
    FormBackup = nullptr;
    RepLiefhebbers = nullptr;
    RepLiefhebber = nullptr;
    RepLiefhebberInt = nullptr;
    FormGenereerRingen = nullptr;
    FormPincode1 = nullptr;
    FormPincode2 = nullptr;
    FormLokalen = nullptr;
    FormVluchtenNL = nullptr;
    SoftWareKiezen = nullptr;
    FormKiesLiefhebber = nullptr;
    FormKiesVlucht = nullptr;
    FormKiesDuif = nullptr;
    // The windows without a parent, then the database, then FormKiesTaal are deleted by hand.
    delete FormRingLezen;
    FormRingLezen = nullptr;
    delete FormCommunicatie;
    FormCommunicatie = nullptr;
    delete D1;
    D1 = nullptr;
    delete FormKiesTaal;
    FormKiesTaal = nullptr;
}

QDialog *mainMenuScreen(MainScreen screen)
{
    switch (screen) {
    case MainScreen::Overige: return FormOverige;
    case MainScreen::Maatschappij: return FormMaatschappij;
    case MainScreen::Spelers: return FormSpelers;
    case MainScreen::Lokalen: return FormLokalen;
    case MainScreen::VluchtenNL: return FormVluchtenNL;
    case MainScreen::Vluchten: return FormVluchten;
    }
    // Reached only for a value outside the listed screens.
    return nullptr;
}

QDialog *backupScreen()
{
    return FormBackup;
}

void runFlightDataReadout()
{
    // This uses FormKiesVlucht and FormOverige, so it may only run after createForms has created
    // all the screens.
    runReadoutScreen(*FormKiesVlucht, *FormOverige->SaveDialog1, serialLink());
}

void switchRingGrids(int softwareType)
{
    // FormSpeler is null before createForms, after destroyForms, and when the database failed to
    // open, so the call is skipped then.
    if (FormSpeler)
        FormSpeler->showRingGridFor(softwareType);
}
