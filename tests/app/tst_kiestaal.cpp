// The language chooser: the row of the stored language, the preview on a
// click, Cancel that changes nothing, OK that stores, and the first run.
#include "ModalDriver.h"
#include "ShellFixture.h"

#include "app/Kiestaal.h"
#include "base/Registry.h"
#include "app/Splash.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

class TestKiestaal : public QObject {
    Q_OBJECT
    ShellFixture f;

private slots:
    // Every screen is built once for the whole class; each test only resets settings and language.
    void initTestCase() { f.create(); }
    void cleanupTestCase() { destroyForms(); }
    // Every test starts with English stored and active, so no test depends on another's choice.
    void init()
    {
        f.reset();
        storeLanguage(englishBase);
        setLanguageBase(englishBase);
    }
    // The chooser is hidden between tests so that each test's show() opens it afresh.
    void cleanup() { FormKiesTaal->hide(); }

    void listInRowOrder()
    {
        const QStringList rows{"English", "Nederlands", "Français", "Português", "Español", "Hungarian", "Cesky"};
        QCOMPARE(FormKiesTaal->ListBoxTalen->count(), rows.size());
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(FormKiesTaal->ListBoxTalen->item(i)->text(), rows.at(i));
        QCOMPARE(FormKiesTaal->size(), QSize(188, 332));
    }

    void opensOnStoredRow_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("row");
        // Stored value to row: 2000 is row 0 and 1000 is row 1, and Spanish 4000 sits below
        // Portuguese 5000, so the rows follow the list order rather than the numbers.
        QTest::newRow("English") << "2000" << 0;
        QTest::newRow("Dutch") << "1000" << 1;
        QTest::newRow("French") << "3000" << 2;
        QTest::newRow("Portuguese") << "5000" << 3;
        QTest::newRow("Spanish") << "4000" << 4;
        QTest::newRow("Hungarian") << "6000" << 5;
        QTest::newRow("Czech") << "7000" << 6;
        // An unknown block or a value that is not a number falls back to row 0, English.
        QTest::newRow("no such block") << "8000" << 0;
        QTest::newRow("not a number") << "abc" << 0;
    }
    void opensOnStoredRow()
    {
        QFETCH(QString, stored);
        QFETCH(int, row);
        // The value is written as text straight into the registry key, as it would be found there.
        openRegistryKey()->setValue(QStringLiteral("CurrentLanguage"), stored);
        FormKiesTaal->show();
        QCOMPARE(FormKiesTaal->ListBoxTalen->currentRow(), row);
        QCOMPARE(FormKiesTaal->windowTitle(), LangString(202));
        QCOMPARE(languageBase(), englishBase); // opening previews nothing
    }

    void previewThenCancel()
    {
        FormKiesTaal->show();
        // Selecting a row retranslates only the chooser's own texts; LangString still answers in
        // English, so the preview stays local until OK.
        FormKiesTaal->ListBoxTalen->setCurrentRow(4); // Español
        QCOMPARE(FormKiesTaal->windowTitle(), languageText(4000, 202));
        QCOMPARE(FormKiesTaal->Label1->text(), languageText(4000, 203));
        QCOMPARE(FormKiesTaal->butCancel->text(), languageText(4000, 196));
        QVERIFY(FormKiesTaal->windowTitle() != languageText(englishBase, 202));
        // The rest of the program keeps its language.
        QCOMPARE(languageBase(), englishBase);
        QCOMPARE(LangString(86), QStringLiteral("Close"));

        FormKiesTaal->butCancel->click();
        QVERIFY(!FormKiesTaal->isVisible());
        // Cancel rejects and leaves both the stored and the active language as they were.
        QCOMPARE(FormKiesTaal->result(), int(QDialog::Rejected));
        QCOMPARE(languageBase(), englishBase);
        QCOMPARE(storedLanguage(), QStringLiteral("2000"));
    }

    void okStoresPortuguese()
    {
        FormKiesTaal->show();
        FormKiesTaal->ListBoxTalen->setCurrentRow(3);
        FormKiesTaal->butOK->click();
        QCOMPARE(FormKiesTaal->result(), int(QDialog::Accepted));
        QCOMPARE(storedLanguage(), QStringLiteral("5000"));
        QCOMPARE(languageBase(), 5000);
        // Text 51 is a country code; after OK in Portuguese it reads PT, showing that the active
        // block switched.
        QCOMPARE(LangString(51), QStringLiteral("PT"));
    }

    void okWithoutSelectionStoresEnglish()
    {
        storeLanguage(6000);
        setLanguageBase(6000);
        FormKiesTaal->show();
        // With no row selected, OK falls back to English, both stored and active, even starting
        // from Hungarian 6000.
        FormKiesTaal->ListBoxTalen->setCurrentRow(-1);
        FormKiesTaal->butOK->click();
        QCOMPARE(storedLanguage(), QStringLiteral("2000"));
        QCOMPARE(languageBase(), englishBase);
    }

    // First run on a Dutch system: the splash's first lookup stores the guess
    // and shows the chooser on "Nederlands" before the splash is shown.
    void firstRunShowsChooserBeforeSplash()
    {
        // No stored language and no active base make this a first run.
        openRegistryKey()->remove(QStringLiteral("CurrentLanguage"));
        setLanguageBase(0);
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
        // The chooser runs modally through this hook, and the driver answers it from its timer.
        setLanguageChooser([] { FormKiesTaal->exec(); });
        int rowShown = -1;
        bool splashVisible = true;
        QString stored;
        ModalDriver driver;
        // Captured while the chooser is open: its row, whether the splash is visible, and what was
        // already stored.
        driver.then([&](QWidget *) {
            rowShown = FormKiesTaal->ListBoxTalen->currentRow();
            splashVisible = FormSplash && FormSplash->isVisible();
            stored = storedLanguage();
            FormKiesTaal->butOK->click();
        });
        // Constructing the splash performs the first text lookup, which runs the chooser before
        // anything is shown.
        FormSplash = new TFormSplash;
        // Hook and locale are restored before the checks, so a failed check leaves no state
        // behind.
        setLanguageChooser({});
        QLocale::setDefault(QLocale::c());
        QCOMPARE(driver.seen, QStringList({"FormKiesTaal"}));
        QCOMPARE(rowShown, 1);
        QVERIFY(!splashVisible);
        QCOMPARE(stored, QStringLiteral("1000"));
        // The splash texts come from the Dutch block, base 1000.
        QCOMPARE(FormSplash->Label2->text(), languageText(1000, 1));
        delete FormSplash;
    }

    void firstRunOnGermanSystem()
    {
        openRegistryKey()->remove(QStringLiteral("CurrentLanguage"));
        setLanguageBase(0);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        setLanguageChooser([] { FormKiesTaal->exec(); });
        int rowShown = -1;
        ModalDriver driver;
        // German has no table: the chooser opens on row 0, and after Cancel English 2000 is
        // stored.
        driver.then([&](QWidget *) {
            rowShown = FormKiesTaal->ListBoxTalen->currentRow();
            FormKiesTaal->butCancel->click();
        });
        // Any lookup serves as the first one and brings up the chooser.
        LangString(1);
        setLanguageChooser({});
        QLocale::setDefault(QLocale::c());
        QCOMPARE(rowShown, 0);
        QCOMPARE(storedLanguage(), QStringLiteral("2000"));
        QCOMPARE(languageBase(), englishBase);
    }
};

SHELL_TEST_MAIN(TestKiestaal)
#include "tst_kiestaal.moc"
