// Start-up and the menus: the splash, the start-up steps after it (login,
// then the port test), the main menu's routing, the other-functions menu
// and the standard error box.
#include "ModalDriver.h"
#include "ShellFixture.h"

#include "app/About.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/Overige.h"
#include "app/Settings.h"
#include "app/Softwareinst.h"
#include "app/Kiestaal.h"
#include "app/Splash.h"
#include "data/Data1.h"
#include "data/Database.h"
#include "data/SoftwareType.h"
#include "rings/Spelerdetail.h"
#include "ui/DBGrid3D.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

// Registers MainScreen with Qt's meta-type system, so it can be a QTest data column and be read
// out of QSignalSpy argument lists with value<MainScreen>().
Q_DECLARE_METATYPE(MainScreen)

class TestStartup : public QObject {
    Q_OBJECT
    ShellFixture f;

private slots:
    // The fixture is created once for the whole class, so every slot below works on the same
    // global forms (FormMain, FormOverige, FormSpeler and the others).
    void initTestCase() { f.create(); }
    // Runs destroyForms once after the last slot, so the forms made by the fixture outlive every
    // test.
    void cleanupTestCase() { destroyForms(); }
    // Runs f.reset() before each slot; later slots such as portThatOpensLeadsNowhere assert that
    // f.opened and f.messages.shown hold only their own entries, which relies on this running
    // first.
    void init() { f.reset(); }

    void dataModuleEnablesTheTimer()
    {
        // Right after the fixture is made, the main form's timer already ticks every 200 ms while
        // holdStartup is set, so the ticks come but do not begin the start-up steps until the
        // splash lets them.
        QVERIFY(FormMain->Timer1->isActive());
        QCOMPARE(FormMain->Timer1->interval(), 200);
        QVERIFY(FormMain->holdStartup);
    }

    void splashThenLoginThenPortTest()
    {
        // The global FormSplash is set as well as a local QPointer, and the QPointer turns null
        // once the splash has deleted itself, which the later QTRY waits for.
        FormSplash = new TFormSplash;
        FormSplash->show();
        FormMain->show();
        QPointer<TFormSplash> splash = FormSplash;

        // While the splash is up the ticks do nothing.
        FormMain->Timer1Timer();
        // Waits a little over two 200 ms intervals so that real ticks fire too; while the splash
        // is up the timer must stay active and no port may be opened.
        QTest::qWait(450);
        QVERIFY(FormMain->Timer1->isActive());
        QVERIFY(f.opened.isEmpty());

        // With the port failing, start-up goes past the login and the chooser to a message about
        // the port and then the settings dialog, the order the expected dialog list checks.
        f.portOpens = false;
        QString messageBeforeSettings;
        bool portBeforeLogin = false;
        // The driver answers modal dialogs in the order they appear: each then() handler runs for
        // the next dialog shown, the dialog's object name is recorded in seen, and a dialog with
        // no handler left is closed.
        ModalDriver driver;
        driver
            .then([&](QWidget *w) {
                // Records whether any port was opened before the login came up; the test requires
                // that none was, so the port test runs only after login.
                portBeforeLogin = !f.opened.isEmpty();
                static_cast<TFormLogin *>(w)->BitBtn1->click();
            })
            .then([&](QWidget *w) {
                auto *chooser = static_cast<TSoftWareKiezen *>(w);
                // Picks item 1 in the chooser; the test later reads it back as D1->softwareType().
                chooser->items[1]->setChecked(true);
                chooser->butOK->click();
            })
            .then([&](QWidget *w) {
                // Takes the last message text at the moment the settings dialog opens, so the
                // check covers the message given just before it and not any later one.
                messageBeforeSettings = f.messages.lastText();
                static_cast<QDialog *>(w)->reject();
            });

        // A click on the splash ends it early instead of waiting out its 4000 ms timer.
        QTest::mouseClick(splash, Qt::LeftButton);
        QTRY_VERIFY(!splash);
        // The three dialogs come from timer-driven code after the splash is gone, so the
        // comparison is retried for up to 5 s instead of being checked once.
        QTRY_COMPARE_WITH_TIMEOUT(driver.seen, QStringList({"FormLogin", "SoftWareKiezen", "FormSettings"}), 5000);
        QVERIFY(!portBeforeLogin);
        QCOMPARE(f.opened, QList<int>({0}));
        // The failure message is LangString(87), a line break and the device name of port 0; its
        // caption is LangString(88), and no input prompt was used on the way.
        QCOMPARE(messageBeforeSettings, LangString(87) + QStringLiteral("\n") + linkAccess().deviceName(0));
        QCOMPARE(f.messages.shown.last().caption, LangString(88));
        QVERIFY(f.messages.inputPrompts.isEmpty());
        QCOMPARE(D1->softwareType(), 1);
        // After the start-up steps the timer is stopped and holdStartup is set again, while the
        // main window stays visible.
        QVERIFY(!FormMain->Timer1->isActive());
        QVERIFY(FormMain->holdStartup);
        QVERIFY(FormMain->isVisible());
    }

    void portThatOpensLeadsNowhere()
    {
        // With type 0 and port 2 stored and the port opening, start-up ends after the login: no
        // chooser, no settings dialog and no message.
        storeSetting(QStringLiteral("TypeSoftware"), 0);
        storeSetting(QStringLiteral("ComPoort"), 2);
        ModalDriver driver;
        driver.then([](QWidget *w) { static_cast<TFormLogin *>(w)->BitBtn1->click(); });
        // Clearing holdStartup lets one direct Timer1Timer() call run the whole sequence before it
        // returns, so driver.seen can be checked at once without QTRY.
        FormMain->holdStartup = false;
        FormMain->Timer1Timer();
        QCOMPARE(driver.seen, QStringList({"FormLogin"}));
        QCOMPARE(f.opened, QList<int>({2}));
        QVERIFY(f.messages.shown.isEmpty());
    }

    void cancelledLoginEndsWithoutPort()
    {
        FormMain->show();
        ModalDriver driver; // rejects the login
        FormMain->holdStartup = false;
        FormMain->Timer1->start();
        // The timer is started for real here, so the result is waited for; a rejected login hides
        // the main window, stops the timer and opens no port.
        QTRY_VERIFY(!FormMain->isVisible());
        QCOMPARE(driver.seen, QStringList({"FormLogin"}));
        QVERIFY(f.opened.isEmpty());
        QVERIFY(!FormMain->Timer1->isActive());
    }

    void splashStaysUntilMainWindowExists()
    {
        // With FormMain null, neither a click nor the splash's own timer tick may close the
        // splash; the saved pointer is put back afterwards.
        TFormMain *main = FormMain;
        FormMain = nullptr;
        QPointer<TFormSplash> splash = new TFormSplash;
        splash->show();
        QTest::mouseClick(splash, Qt::LeftButton);
        splash->Timer1Timer();
        QVERIFY(splash && splash->isVisible());

        FormMain = main;
        FormMain->holdStartup = true;
        // Once the main window exists, a click ends the splash and also clears holdStartup.
        QTest::mouseClick(splash->Label3, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(2, 2)); // a label counts too
        QTRY_VERIFY(!splash);
        QVERIFY(!FormMain->holdStartup);
        // Restores holdStartup to true, the state dataModuleEnablesTheTimer finds after the
        // fixture is made.
        FormMain->holdStartup = true;
    }

    void splashTakesItsTexts()
    {
        TFormSplash splash;
        QCOMPARE(splash.Label1->text(), LangString(3));
        QCOMPARE(splash.Label4->text(), LangString(3));
        QCOMPARE(splash.Label2->text(), LangString(1));
        QCOMPARE(splash.Label3->text(), LangString(11));
        // The 4000 ms interval is the four seconds the splash stays up by itself.
        QCOMPARE(splash.Timer1->interval(), 4000);
        QCOMPARE(splash.size(), QSize(481, 355));
    }

    // The splash's four seconds start when it is seen, not while the
    // language chooser of the first run still waits before it.
    void splashCountsFromItsShowing()
    {
        TFormSplash splash;
        QVERIFY(!splash.Timer1->isActive());
        splash.show();
        QVERIFY(splash.Timer1->isActive());
        // More than 3000 of the 4000 ms are left right after show(), so the count began at showing
        // and not at construction.
        QVERIFY(splash.Timer1->remainingTime() > 3000);
    }

    void showGoesToDefaultClubAndRingGrid()
    {
        // A second club is appended and the cursor moved back to the first, so FormShow has to
        // move it to the club stored under HuidigLokaal.
        Cursor *clubs = D1->TMaatschappij;
        QVERIFY(clubs->append());
        clubs->setValue(QStringLiteral("Naam1"), QStringLiteral("De Snelle Duif"));
        QVERIFY(clubs->post());
        const int second = clubs->id();
        clubs->first();
        QVERIFY(clubs->id() != second);
        storeSetting(QStringLiteral("HuidigLokaal"), second);
        // Type 6 shows DB3DGrid2 on the fancier screen and hides DB3DGrid1; with type 0 it is the
        // other way round, as the menu test checks.
        storeSetting(QStringLiteral("TypeSoftware"), 6);
        FormMain->FormShow();
        QCOMPARE(D1->TMaatschappij->id(), second);
        QVERIFY(D1->TRingenInt->isOpen());
        QVERIFY(!FormSpeler->DB3DGrid2->isHidden());
        QVERIFY(FormSpeler->DB3DGrid1->isHidden());
        // Puts HuidigLokaal back to 1 for the tests after this one.
        storeSetting(QStringLiteral("HuidigLokaal"), 1);
    }

    void raceButtonRoutes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<MainScreen>("screen");
        // Types 0, 4 and 5 send the race button to MainScreen::Vluchten; types 1, 2, 3 and 6 send
        // it to VluchtenNL.
        QTest::newRow("0 Belgium") << 0 << MainScreen::Vluchten;
        QTest::newRow("1 Without Velmar") << 1 << MainScreen::VluchtenNL;
        QTest::newRow("2 Marbelin") << 2 << MainScreen::VluchtenNL;
        QTest::newRow("3 International") << 3 << MainScreen::VluchtenNL;
        QTest::newRow("4 Golf States") << 4 << MainScreen::Vluchten;
        QTest::newRow("5 Taiwan") << 5 << MainScreen::Vluchten;
        QTest::newRow("6 Hongarian") << 6 << MainScreen::VluchtenNL;
    }
    void raceButtonRoutes()
    {
        QFETCH(int, type);
        QFETCH(MainScreen, screen);
        storeSetting(QStringLiteral("TypeSoftware"), type);
        // One click must emit opening exactly once, carrying the screen, and show the matching
        // dialog.
        QSignalSpy opening(FormMain, &TFormMain::opening);
        ModalDriver driver; // closes the race screen again
        FormMain->butVluchten->click();
        QCOMPARE(opening.count(), 1);
        QCOMPARE(opening.first().first().value<MainScreen>(), screen);
        // The expected dialog name follows from the screen: FormVluchten for Vluchten,
        // FormVluchtenNL otherwise.
        QCOMPARE(driver.seen, QStringList{screen == MainScreen::Vluchten ? "FormVluchten" : "FormVluchtenNL"});
    }

    void otherButtonsOpenTheirScreens()
    {
        QSignalSpy opening(FormMain, &TFormMain::opening);
        ModalDriver driver; // closes each screen again
        // Each click returns only after its modal screen has been closed, so three clicks give
        // three dialogs and three opening signals in the same order.
        FormMain->butMaatschappij->click();
        FormMain->butLiefhebbers->click();
        FormMain->butLokalen->click();
        QCOMPARE(driver.seen, QStringList({"FormMaatschappij", "FormSpelers", "FormLokalen"}));
        QCOMPARE(opening.count(), 3);
        QCOMPARE(opening.at(0).first().value<MainScreen>(), MainScreen::Maatschappij);
        QCOMPARE(opening.at(1).first().value<MainScreen>(), MainScreen::Spelers);
        QCOMPARE(opening.at(2).first().value<MainScreen>(), MainScreen::Lokalen);
    }

    // The other-functions menu and the software-type chooser reach screens
    // that they did not create: the backup screen, the fancier screen's grids.
    void menusReachScreensTheyDidNotCreate()
    {
        {
            // Scoped so that this driver is gone before chooseType makes its own.
            ModalDriver driver; // closes the backup screen again
            FormOverige->butBackup->click();
            QCOMPARE(driver.seen, QStringList{"FormBackup"});
        }
        // Each call runs the chooser modally, ticks the item for type and confirms; the grid
        // checks after each call show that the choice reached the fancier screen.
        auto chooseType = [](int type) {
            storeSetting(QStringLiteral("TypeSoftware"), SoftwareType::None); // no service code asked
            ModalDriver driver;
            driver.then([type](QWidget *w) {
                auto *chooser = static_cast<TSoftWareKiezen *>(w);
                chooser->items[type]->setChecked(true);
                chooser->butOK->click();
            });
            SoftWareKiezen->exec();
            QCOMPARE(driver.seen, QStringList{"SoftWareKiezen"});
        };
        chooseType(6);
        QVERIFY(!FormSpeler->DB3DGrid2->isHidden());
        QVERIFY(FormSpeler->DB3DGrid1->isHidden());
        chooseType(0);
        QVERIFY(!FormSpeler->DB3DGrid1->isHidden());
        QVERIFY(FormSpeler->DB3DGrid2->isHidden());
    }

    void readoutButtonFollowsType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("visible");
        // Rows run from -1 to 6; the readout button is expected only for types 3, 5 and 6, so type
        // 4 or -1 gives false.
        for (int t = -1; t <= 6; ++t)
            QTest::addRow("type %d", t) << t << (t == 3 || t == 5 || t == 6);
    }
    void readoutButtonFollowsType()
    {
        QFETCH(int, type);
        QFETCH(bool, visible);
        storeSetting(QStringLiteral("TypeSoftware"), type);
        // FormActivate is called directly because the button's visibility is decided when the menu
        // is activated, not when the setting is stored.
        FormOverige->FormActivate();
        QCOMPARE(!FormOverige->butReadOut->isHidden(), visible);
        // The other five buttons stay visible for every type in the rows.
        QVERIFY(!FormOverige->butInstellingen->isHidden());
        QVERIFY(!FormOverige->butClose->isHidden());
        QVERIFY(!FormOverige->butBackup->isHidden());
        QVERIFY(!FormOverige->butInfo->isHidden());
        QVERIFY(!FormOverige->butRestore->isHidden());
    }

    void infoButtonOpensTheBox()
    {
        FormOverige->FormActivate();
        // The Info button's text is checked after FormActivate has run.
        QCOMPARE(FormOverige->butInfo->text(), LangString(92));
        ModalDriver driver; // closes the box again
        FormOverige->butInfo->click();
        QCOMPARE(driver.seen, QStringList({"FormAbout"}));
        // Once the driver has closed it, the about box is no longer visible.
        QVERIFY(!FormAbout->isVisible());
    }

    void menusTakeTexts()
    {
        FormMain->FormActivate();
        // Label1 and Label4 carry the same text and sit 2 pixels apart in x and in y.
        QCOMPARE(FormMain->windowTitle(), LangString(79));
        QCOMPARE(FormMain->Label1->text(), LangString(80));
        QCOMPARE(FormMain->Label4->text(), LangString(80));
        // With the English base the exit and other-functions buttons read "Close" and "Setup".
        QCOMPARE(FormMain->butExit->text(), QStringLiteral("Close"));
        QCOMPARE(FormMain->butOverige->text(), QStringLiteral("Setup"));
        QCOMPARE(FormMain->butMaatschappij->size(), QSize(177, 73));
        QCOMPARE(FormMain->Label1->pos() - FormMain->Label4->pos(), QPoint(2, 2));
    }

    // Setup > Set Language > Nederlands > OK, then back through the menus:
    // both menus speak Dutch at once.
    void languageChangeShowsAtOnce()
    {
        QString overigeClose, overigeCaption;
        // The handlers nest: the click on butInstellingen inside the first returns only after the
        // settings dialog, and within it the language chooser, have closed, so overigeClose and
        // overigeCaption are read after the change.
        ModalDriver driver;
        driver
            .then([&](QWidget *) {
                FormOverige->butInstellingen->click();
                overigeClose = FormOverige->butClose->text();
                overigeCaption = FormOverige->windowTitle();
                FormOverige->butClose->click();
            })
            .then([&](QWidget *) {
                FormSettings->butTaal->click();
                FormSettings->BitBtn2->click();
            })
            .then([&](QWidget *) {
                // Row 1 of the language list gives language base 1000, which the stored language
                // and the Dutch texts are checked against.
                FormKiesTaal->ListBoxTalen->setCurrentRow(1);
                FormKiesTaal->butOK->click();
            });
        FormMain->butOverige->click();
        QCOMPARE(driver.seen, QStringList({"FormOverige", "FormSettings", "FormKiesTaal"}));
        QCOMPARE(overigeClose, languageText(1000, 95));
        QCOMPARE(overigeCaption, languageText(1000, 89));
        QCOMPARE(FormMain->butExit->text(), QStringLiteral("Sluiten"));
        QCOMPARE(FormMain->windowTitle(), languageText(1000, 79));
        QCOMPARE(storedLanguage(), QStringLiteral("1000"));
        // Stores and sets the English base again so the later tests see English texts.
        storeLanguage(englishBase);
        setLanguageBase(englishBase);
    }

    // Pictures of the shell's screens, for a look by eye.
    void screenshots()
    {
        // Type 3 is stored so the other-functions menu is pictured with its readout button.
        storeSetting(QStringLiteral("TypeSoftware"), 3);
        TFormSplash splash;
        QWidget *screens[] = {&splash, FormMain, FormOverige, FormAbout, FormSettings, FormLogin, SoftWareKiezen};
        for (QWidget *w : screens) {
            w->show();
            // One PNG per form in the system temp folder, named after the form's objectName.
            const QString file = QDir::temp().filePath(QStringLiteral("loftmate-%1.png").arg(w->objectName()));
            QVERIFY(w->grab().save(file));
            qInfo("screenshot: %s", qPrintable(file));
            if (w != FormMain)
                w->hide();
        }
    }

    void escapedExceptionShowsErrorBox()
    {
        QPushButton button;
        // A StoreError thrown from a slot must reach the program's handler, which shows one Error
        // box with the exception's text.
        QObject::connect(&button, &QPushButton::clicked, [] { throw StoreError(QStringLiteral("disk full")); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Shown::Error);
        QCOMPARE(f.messages.shown.first().text, QStringLiteral("disk full"));
        // A second click gives a second box, so the first throw did not stop event handling.
        QTest::mouseClick(&button, Qt::LeftButton); // and the program goes on
        QCOMPARE(f.messages.shown.size(), 2);
    }
};

SHELL_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
