#include "app/Forms.h"

#include "app/About.h"
#include "app/Kiestaal.h"
#include "app/Login.h"
#include "app/Overige.h"
#include "app/Settings.h"
#include "app/Softwareinst.h"
#include "app/Wachtwoord.h"
#include "data/Data1.h"

#include <QTimer>

std::optional<int> createForms()
{
    FormMain = new TFormMain;
    FormOverige = new TFormOverige(FormMain);
    FormAbout = new TFormAbout(FormMain);
    FormSettings = new TFormSettings(FormMain);

    D1 = new TD1;
    D1->onReady = [] { FormMain->Timer1->start(); };
    switch (D1->open()) {
    case TD1::OpenResult::Ready: break;
    case TD1::OpenResult::RestartNeeded: return 0;
    case TD1::OpenResult::Failed: return 1;
    }

    FormWachtwoord = new TFormWachtwoord(FormMain);
    // Added here by their issues, in this order: FormSpelers, FormSpeler,
    // FormLanden, FormMaatschappij, FormVluchten.
    FormLogin = new TFormLogin(FormMain);
    // Added here by their issues, in this order: FormBackup, RepLiefhebbers,
    // FormGenereerRingen, FormPincode1, FormPincode2, FormRingLezen,
    // FormCommunicatie, FormLokalen.
    SoftWareKiezen = new TSoftWareKiezen(FormMain);
    // Added here by their issues, in this order: FormVluchtenNL,
    // FormKiesLiefhebber, FormKiesDuif, RepLiefhebber, RepLiefhebberInt,
    // FormKiesVlucht.
    return std::nullopt;
}

void destroyForms()
{
    delete FormMain; // the dialogs are its children
    FormMain = nullptr;
    FormOverige = nullptr;
    FormAbout = nullptr;
    FormSettings = nullptr;
    FormWachtwoord = nullptr;
    FormLogin = nullptr;
    SoftWareKiezen = nullptr;
    delete D1;
    D1 = nullptr;
    delete FormKiesTaal;
    FormKiesTaal = nullptr;
}

QDialog *mainMenuScreen(MainScreen screen)
{
    switch (screen) {
    case MainScreen::Overige: return FormOverige;
    case MainScreen::Maatschappij: return nullptr; // FormMaatschappij, club data
    case MainScreen::Spelers: return nullptr;      // FormSpelers, fancier list
    case MainScreen::VluchtenNL: return nullptr;   // FormVluchtenNL, race list
    case MainScreen::Vluchten: return nullptr;     // FormVluchten, race badges
    case MainScreen::Lokalen: return nullptr;      // FormLokalen, the clubs
    }
    return nullptr;
}

QDialog *backupScreen()
{
    return nullptr; // FormBackup, the backup archive
}

void runFlightDataReadout()
{
    // The flight-data readout (into FormOverige->SaveDialog1's file) joins here.
}

void switchRingGrids(bool international)
{
    // FormSpeler: DB3DGrid2 (international rings) visible when international,
    // DB3DGrid1 (national rings) otherwise.
    (void)international;
}
