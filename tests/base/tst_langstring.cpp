// The language lookup: the stored language, the fallback to English and the
// guess from the locale on the first run.
#include "base/Registry.h"
#include "base/Strings.h"

#include <QtTest>

// init installs a chooser callback that counts its calls and records the base and the stored
// language at the moment it runs. init also fixes the default locale and forgets the language, so
// each test's first LangString call goes through the lookup afresh.
class TestLangString : public QObject {
    Q_OBJECT
private:
    int chooserShown = 0;
    int baseWhenChooserShown = 0;
    QString storedWhenChooserShown;

    // Removing the stored value and setting base 0 makes the next lookup start as on a first run;
    // firstRunGuessesFromLocale relies on this.
    void forgetLanguage()
    {
        openRegistryKey()->remove(QStringLiteral("CurrentLanguage"));
        setLanguageBase(0);
    }

private slots:
    void init()
    {
        chooserShown = 0;
        setLanguageChooser([this] {
            ++chooserShown;
            baseWhenChooserShown = languageBase();
            storedWhenChooserShown = storedLanguage();
        });
        // A fixed default locale keeps the results independent of the machine running the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        forgetLanguage();
    }

    void storedLanguageIsUsed_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("base");
        QTest::newRow("Dutch") << "1000" << 1000;
        QTest::newRow("English") << "2000" << 2000;
        QTest::newRow("Czech") << "7000" << 7000;
        // A stored value naming no block, or not a plain number, falls back to 2000 without
        // showing the chooser and without being replaced.
        QTest::newRow("no such block") << "8000" << 2000;
        QTest::newRow("not a number") << "Nederlands" << 2000;
        QTest::newRow("half a number") << "10x0" << 2000;
    }
    void storedLanguageIsUsed()
    {
        QFETCH(QString, stored);
        QFETCH(int, base);
        openRegistryKey()->setValue(QStringLiteral("CurrentLanguage"), stored);
        // This first LangString call loads the language from the stored value.
        QCOMPARE(LangString(86), languageText(base, 86));
        QCOMPARE(languageBase(), base);
        QCOMPARE(chooserShown, 0);
        QCOMPARE(storedLanguage(), stored); // a stored value is never rewritten by the lookup
    }

    void storedDutchDiffersFromEnglish()
    {
        openRegistryKey()->setValue(QStringLiteral("CurrentLanguage"), QStringLiteral("1000"));
        QCOMPARE(LangString(86), QStringLiteral("Sluiten"));
        QCOMPARE(LangString(51), QStringLiteral("BE"));
    }

    void missingBlockFallsBackToEnglish()
    {
        // Base 8000 has no block, so every text from 1 to stringCount comes from the English
        // block.
        setLanguageBase(8000);
        for (int n = 1; n <= stringCount; ++n)
            QCOMPARE(LangString(n), languageText(englishBase, n));
        QCOMPARE(LangString(3), QStringLiteral("DRAVEL Club Velmar"));
    }

    void firstRunGuessesFromLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("base");
        QTest::newRow("Dutch") << QLocale(QLocale::Dutch, QLocale::Netherlands) << 1000;
        QTest::newRow("Flemish") << QLocale(QLocale::Dutch, QLocale::Belgium) << 1000;
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << 2000;
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << 3000;
        QTest::newRow("Spanish") << QLocale(QLocale::Spanish, QLocale::Spain) << 4000;
        QTest::newRow("Portuguese") << QLocale(QLocale::Portuguese, QLocale::Brazil) << 5000;
        QTest::newRow("Hungarian") << QLocale(QLocale::Hungarian, QLocale::Hungary) << 6000;
        QTest::newRow("Czech") << QLocale(QLocale::Czech, QLocale::CzechRepublic) << 7000;
        // Languages without a block, such as German and Japanese, are guessed as English (2000).
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << 2000;
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << 2000;
    }
    void firstRunGuessesFromLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, base);
        QLocale::setDefault(locale);
        // This call makes the guess, which is stored as the base's number: Hungarian stores
        // "6000".
        QCOMPARE(LangString(86), languageText(base, 86));
        QCOMPARE(languageBase(), base);
        QCOMPARE(storedLanguage(), QString::number(base));
        // The guess is stored and set before the chooser shows.
        QCOMPARE(chooserShown, 1);
        QCOMPARE(baseWhenChooserShown, base);
        QCOMPARE(storedWhenChooserShown, QString::number(base));
    }

    void localeCodes()
    {
        // The code is two lower-case hexadecimal digits, zero-padded: French gives "0c", not "c"
        // or "0C".
        QCOMPARE(localeLanguageCode(QLocale(QLocale::Dutch)), QStringLiteral("13"));
        QCOMPARE(localeLanguageCode(QLocale(QLocale::French)), QStringLiteral("0c"));
        QCOMPARE(localeLanguageCode(QLocale(QLocale::German)), QStringLiteral("07"));
    }

    void languageLoadsOnce()
    {
        // The first call loads Dutch from the locale and shows the chooser once.
        QLocale::setDefault(QLocale(QLocale::Dutch));
        LangString(1);
        // A value stored after loading is ignored: texts stay Dutch and the chooser does not show
        // again.
        openRegistryKey()->setValue(QStringLiteral("CurrentLanguage"), QStringLiteral("3000"));
        QCOMPARE(LangString(86), QStringLiteral("Sluiten"));
        QCOMPARE(chooserShown, 1);
    }

    void rowsAndBases()
    {
        // Rows are not in base order: English is row 0, then Dutch, French, Portuguese, Spanish,
        // Hungarian and Czech.
        const int bases[] = {2000, 1000, 3000, 5000, 4000, 6000, 7000};
        for (int row = 0; row < 7; ++row) {
            QCOMPARE(baseForRow(row), bases[row]);
            QCOMPARE(rowForBase(bases[row]), row);
        }
        // Out-of-range input maps to English: row -1 gives 2000, and an unknown base or 0 gives
        // row 0.
        QCOMPARE(baseForRow(-1), 2000);
        QCOMPARE(rowForBase(8000), 0);
        QCOMPARE(rowForBase(0), 0);
    }

    // Dates and numbers follow the chosen language; the user's own locale
    // where it is of that language, for its country's habits.
    void localeOfTheChosenLanguage_data()
    {
        QTest::addColumn<QLocale>("user");
        QTest::addColumn<int>("base");
        QTest::addColumn<QLocale>("expected");
        // The user's locale is of another language, so that language's own country is used.
        QTest::newRow("Hungarian on an English system") << QLocale(QLocale::English, QLocale::UnitedKingdom) << 6000
                                                         << QLocale(QLocale::Hungarian, QLocale::Hungary);
        QTest::newRow("French in Belgium") << QLocale(QLocale::French, QLocale::Belgium) << 3000
                                           << QLocale(QLocale::French, QLocale::Belgium);
        // Portuguese here gives Portugal, although the Brazilian locale guesses 5000 on a first
        // run.
        QTest::newRow("Portuguese on a Dutch system") << QLocale(QLocale::Dutch, QLocale::Netherlands) << 5000
                                                      << QLocale(QLocale::Portuguese, QLocale::Portugal);
    }
    void localeOfTheChosenLanguage()
    {
        QFETCH(QLocale, user);
        QFETCH(int, base);
        QFETCH(QLocale, expected);
        QLocale::setDefault(user);
        setLanguageBase(base);
        QCOMPARE(languageLocale(), expected);
        // The thousands grouping of 1234567 must follow the expected locale.
        QCOMPARE(languageLocale().toString(1234567), expected.toString(1234567));
    }

    // The command line takes the stored language, or the locale's without
    // storing it: the first start of the window still asks.
    void commandLineLeavesTheFirstRunAlone()
    {
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
        loadLanguageQuietly();
        QCOMPARE(languageBase(), 6000);
        QVERIFY(storedLanguage().isEmpty());
        QCOMPARE(chooserShown, 0);

        // Once a language is stored, it wins over the still-Hungarian locale.
        storeLanguage(3000);
        loadLanguageQuietly();
        QCOMPARE(languageBase(), 3000);
    }
};

QTEST_GUILESS_MAIN(TestLangString)
#include "tst_langstring.moc"
