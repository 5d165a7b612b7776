// Changing the PIN code: what counts as a code, the current-code check, the
// shared log, and the log line and club record stored together or not at all.
#include "club/ClubFixture.h"
#include "base/Strings.h"
#include "data/CursorModel.h"
#include "data/Data1.h"
#include "pincode/PincodeChange.h"

#include <QtTest>

using namespace ClubFixture;

// Each test starts from fresh data: one club, positioned first, with the code "481537", and an
// empty log. `PincodeChange` works on the two cursors that `club()` and `log()` return.
class TestPincodeChange : public QObject {
    Q_OBJECT

    std::unique_ptr<TempData> data;
    Cursor &club() { return *D1->TMaatschappij; }
    Cursor &log() { return *D1->TLogboek; }

private slots:
    void init()
    {
        // A new `TempData` for every test, so rows and codes written by one test never reach the
        // next.
        data = std::make_unique<TempData>();
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        club().first();
    }
    void cleanup() { data.reset(); }

    void newCode_data()
    {
        QTest::addColumn<QString>("code");
        // `text` is the number of the refusal message, with 0 meaning accepted. 104 marks a wrong
        // length and 105 a character other than 0-9. The row "seven with a letter" gets 104, so
        // length is checked before the characters. Arabic-Indic digits are refused.
        QTest::addColumn<int>("text");
        QTest::addRow("six digits") << "123456" << 0;
        QTest::addRow("zeros") << "000000" << 0;
        QTest::addRow("five") << "12345" << 104;
        QTest::addRow("seven") << "1234567" << 104;
        QTest::addRow("empty") << "" << 104;
        QTest::addRow("a letter") << "12a456" << 105;
        QTest::addRow("plus sign") << "+12345" << 105;
        QTest::addRow("minus sign") << "-12345" << 105;
        QTest::addRow("leading blank") << " 12345" << 105;
        QTest::addRow("trailing blank") << "12345 " << 105;
        QTest::addRow("other digits") << QString::fromUtf8("١٢٣٤٥٦") << 105;
        QTest::addRow("seven with a letter") << "12a4567" << 104;
    }
    void newCode()
    {
        QFETCH(QString, code);
        QFETCH(int, text);
        QCOMPARE(PincodeChange::refusal(code), text);
        // `isPincode` must agree with `refusal()` returning 0 on every row.
        QCOMPARE(PincodeChange::isPincode(code), text == 0);
    }

    void currentCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        // The comparison is exact: a trailing blank or a missing digit does not match.
        QTest::addRow("the default") << "481537" << true;
        QTest::addRow("shorter") << "48153" << false;
        QTest::addRow("trailing blank") << "481537 " << false;
        QTest::addRow("another code") << "481538" << false;
        QTest::addRow("empty") << "" << false;
    }
    void currentCode()
    {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QCOMPARE(PincodeChange::matchesCurrent(club(), typed), matches);
    }

    void changeStoresCodeAndLogLine()
    {
        // A fixed date is passed so the stored date can be compared exactly.
        const QDate today(2026, 12, 12);
        QVERIFY(PincodeChange::change(club(), log(), QStringLiteral("654321"), today));
        // After a successful change the club cursor is posted and back in Browse.
        QCOMPARE(club().state(), Cursor::State::Browse);
        // `stored()` reads from the database rather than from the cursor, so this proves the code
        // was written.
        QCOMPARE(stored("Maatschappij", "Pincode", club().id()).toString(), QStringLiteral("654321"));
        QCOMPARE(rows("logboek"), 1);
        // The log cursor sees the new line as well as the table holding it.
        QCOMPARE(log().recordCount(), 1);
        log().first();
        QCOMPARE(log().text(QStringLiteral("Pincode")), QStringLiteral("654321"));
        QCOMPARE(log().value(QStringLiteral("Datum")).toDate(), today);
        QCOMPARE(stored("logboek", "Datum", log().id()).toDate(), today);
    }

    // The log's grid writes the date as the chosen language does.
    void logDateInTheChosenLanguage_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("Hungarian") << 6000 << QLocale(QLocale::Hungarian);
        QTest::newRow("Czech") << 7000 << QLocale(QLocale::Czech);
    }
    void logDateInTheChosenLanguage()
    {
        QFETCH(int, base);
        QFETCH(QLocale, locale);
        const QDate day(2026, 12, 12);
        QVERIFY(PincodeChange::change(club(), log(), QStringLiteral("654321"), day));
        CursorModel model(&log());
        int column = -1;
        // The date column is found by its header rather than by a fixed position.
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.headerData(c, Qt::Horizontal).toString() == QLatin1String("Datum"))
                column = c;
        QVERIFY(column >= 0);
        // The language is switched only around the read and restored before `QCOMPARE`, which
        // returns on failure and would otherwise leave the wrong language for later tests.
        setLanguageBase(base);
        const QString shown = model.data(model.index(0, column)).toString();
        setLanguageBase(englishBase);
        QCOMPARE(shown, locale.toString(day, QLocale::ShortFormat));
    }

    void changeDatesToday()
    {
        // Run across midnight the change may date either day.
        const QDate before = QDate::currentDate();
        // Without a date argument, `change()` dates the log line itself.
        QVERIFY(PincodeChange::change(club(), log(), QStringLiteral("654321")));
        const QDate after = QDate::currentDate();
        log().first();
        const QDate dated = log().value(QStringLiteral("Datum")).toDate();
        QVERIFY2(dated == before || dated == after, qPrintable(dated.toString(Qt::ISODate)));
    }

    void twoClubsShareOneLog()
    {
        const int first = club().id();
        // The checks below show that `addClub` leaves the cursor on the new club, so the first
        // change goes to it.
        const int second = addClub(QStringLiteral("Second"), QStringLiteral("0002"), QStringLiteral("481537"));
        QVERIFY(PincodeChange::change(club(), log(), QStringLiteral("222222")));
        // Moving back to the first club before the second change shows that each change stores its
        // code in the club under the cursor.
        QVERIFY(club().locate(QStringLiteral("ID"), first));
        QVERIFY(PincodeChange::change(club(), log(), QStringLiteral("111111")));
        QCOMPARE(stored("Maatschappij", "Pincode", first).toString(), QStringLiteral("111111"));
        QCOMPARE(stored("Maatschappij", "Pincode", second).toString(), QStringLiteral("222222"));
        QStringList codes;
        for (log().first(); !log().eof(); log().next())
            codes << log().text(QStringLiteral("Pincode"));
        // Both clubs write to the one log, in the order the changes were made.
        QCOMPARE(codes, (QStringList{QStringLiteral("222222"), QStringLiteral("111111")}));
    }

    void newClubBeingEnteredIsSaved()
    {
        // The new record is not yet saved, yet `matchesCurrent` accepts the default code for it.
        QVERIFY(club().insert());
        club().setValue(QStringLiteral("Naam1"), QStringLiteral("New"));
        QVERIFY(PincodeChange::matchesCurrent(club(), QStringLiteral("481537")));
        QVERIFY(PincodeChange::change(club(), log(), QStringLiteral("777777")));
        // The change saves the unsaved new club as a second row.
        QCOMPARE(rows("Maatschappij"), 2);
        QCOMPARE(stored("Maatschappij", "Pincode", club().id()).toString(), QStringLiteral("777777"));
    }

    // A club record that cannot be saved leaves no log line behind, and the
    // club keeps its code.
    void failedClubSaveLeavesNoLogLine_data()
    {
        // True throws `StoreError`, which `change()` lets pass through. False throws
        // `SilentAbort`, which `change()` turns into a false result.
        QTest::addColumn<bool>("engineError");
        QTest::addRow("refused by a rule") << false;
        QTest::addRow("error of the table engine") << true;
    }
    void failedClubSaveLeavesNoLogLine()
    {
        QFETCH(bool, engineError);
        // A first, successful change gives one log line and the code "111111" to compare against
        // afterwards.
        QVERIFY(PincodeChange::change(club(), log(), QStringLiteral("111111")));
        club().beforePost = [engineError](Cursor &) {
            if (engineError)
                throw StoreError(QStringLiteral("disk full"));
            throw SilentAbort{};
        };
        bool threw = false;
        bool changed = false;
        try {
            changed = PincodeChange::change(club(), log(), QStringLiteral("222222"));
        } catch (const StoreError &) {
            threw = true;
        }
        QCOMPARE(threw, engineError);
        QVERIFY(!changed);
        club().beforePost = nullptr;
        // Still one log line: the log line of the failed change was not kept.
        QCOMPARE(rows("logboek"), 1);
        QCOMPARE(log().recordCount(), 1);
        QCOMPARE(stored("Maatschappij", "Pincode", club().id()).toString(), QStringLiteral("111111"));
        // The cursor has reverted to the old code as well as the database.
        QCOMPARE(club().text(QStringLiteral("Pincode")), QStringLiteral("111111"));
        QCOMPARE(club().state(), Cursor::State::Browse);
        QCOMPARE(log().state(), Cursor::State::Browse);
    }

    // The store refuses the club record: what the user was typing into the
    // club screen is still there, with the code it had, and still the record
    // being edited or entered (not club 1).
    void clubBeingTypedSurvivesARefusedChange_data()
    {
        QTest::addColumn<bool>("newClub");
        QTest::addRow("club being edited") << false;
        QTest::addRow("new club being entered") << true;
    }
    void clubBeingTypedSurvivesARefusedChange()
    {
        QFETCH(bool, newClub);
        // Both cases leave unsaved typing in the club cursor before the change starts.
        QVERIFY(newClub ? club().append() : club().edit());
        club().setValue(QStringLiteral("Naam1"), QStringLiteral("Typed"));
        const QString codeBefore = club().text(QStringLiteral("Pincode"));
        // The refusal comes from a SQLite trigger inside the database itself, not from a cursor
        // hook.
        QSqlQuery refuse = D1->db().prepare(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE %1 ON Maatschappij BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                                .arg(newClub ? QStringLiteral("INSERT") : QStringLiteral("UPDATE")));
        D1->db().exec(refuse);
        QVERIFY_THROWS_EXCEPTION(StoreError, PincodeChange::change(club(), log(), QStringLiteral("222222")));
        QCOMPARE(club().state(), newClub ? Cursor::State::Insert : Cursor::State::Edit);
        QCOMPARE(club().text(QStringLiteral("Naam1")), QStringLiteral("Typed"));
        QCOMPARE(club().text(QStringLiteral("Pincode")), codeBefore);
        // A new club that failed to save has no ID yet.
        QCOMPARE(club().value(QStringLiteral("ID")).isNull(), newClub);
        QCOMPARE(rows("logboek"), 0);
        // Once the trigger is gone, posting the typed record shows it survived intact: it saves
        // with its old code, and a new club becomes a second row instead of overwriting club 1.
        QSqlQuery drop = D1->db().prepare(QStringLiteral("DROP TRIGGER refuse"));
        D1->db().exec(drop);
        QVERIFY(club().post());
        QCOMPARE(rows("Maatschappij"), newClub ? 2 : 1);
        QCOMPARE(stored("Maatschappij", "Naam1", club().id()).toString(), QStringLiteral("Typed"));
        QCOMPARE(stored("Maatschappij", "Pincode", club().id()).toString(), codeBefore);
        if (newClub)
            QVERIFY(stored("Maatschappij", "Naam1", 1).toString() != QStringLiteral("Typed"));
    }

    // Another copy of the program renamed the club meanwhile: the change of
    // the code does not put the old name back.
    void changeKeepsWhatAnotherProgramSaved()
    {
        club().first();
        QVERIFY(club().edit());
        // Written directly through the database while the cursor is in Edit and still holds the
        // old name.
        QSqlQuery rename = D1->db().prepare(QStringLiteral("UPDATE Maatschappij SET Naam1 = 'Renamed'"));
        D1->db().exec(rename);
        QVERIFY(PincodeChange::change(club(), log(), QStringLiteral("222222")));
        QCOMPARE(stored("Maatschappij", "Naam1", club().id()).toString(), QStringLiteral("Renamed"));
        QCOMPARE(stored("Maatschappij", "Pincode", club().id()).toString(), QStringLiteral("222222"));
        // The cursor now shows the name saved by the other program.
        QCOMPARE(club().text(QStringLiteral("Naam1")), QStringLiteral("Renamed"));
    }

    void failedLogSaveLeavesClubCode()
    {
        // The log line fails silently, so `change()` returns false and the club keeps the default
        // code in both the database and the cursor.
        log().beforePost = [](Cursor &) { throw SilentAbort{}; };
        QVERIFY(!PincodeChange::change(club(), log(), QStringLiteral("222222")));
        log().beforePost = nullptr;
        QCOMPARE(rows("logboek"), 0);
        QCOMPARE(stored("Maatschappij", "Pincode", club().id()).toString(), QStringLiteral("481537"));
        QCOMPARE(club().text(QStringLiteral("Pincode")), QStringLiteral("481537"));
    }
};

QTEST_GUILESS_MAIN(TestPincodeChange)
#include "tst_pincode_change.moc"
