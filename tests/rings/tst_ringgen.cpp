/*
 * Tests generateRings and leadingNumber. generateRings validates a series given as country, year
 * and first and last number. It then writes one ring per number for the current fancier, first
 * deleting his rings if overwrite is set, and returns whether this succeeded. leadingNumber reads
 * the number part. init gives each test a fresh database on software type 0 with one current
 * fancier, JANSSENS, who receives the generated rings. The tests fix the order of the checks and
 * their messages, the ring format and sort key per type, and what overwrite does. They also show
 * that a store failure or a refused commit leaves the stored rings, the shown list and a pending
 * fancier edit as they were.
 */
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "common/TestStore.h"
#include "data/RecordRules.h"
#include "rings/RingFixtures.h"
#include "rings/RingGeneration.h"

#include <QSqlQuery>
#include <QTest>

using namespace fixtures;

class TestRingGeneration : public QObject {
    Q_OBJECT
    TempData *data = nullptr;
    int fancier = -1;

    // Builds a series; overwrite stays off unless it is asked for.
    RingSeries series(const QString &country, const QString &year, const QString &from, const QString &till,
                      bool overwrite = false)
    {
        RingSeries s;
        s.country = country;
        s.year = year;
        s.from = from;
        s.till = till;
        s.overwrite = overwrite;
        return s;
    }

private slots:
    void init()
    {
        data = new TempData;
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        setSoftwareType(0);
        // Rings added or generated afterwards go to this fancier unless another one is located.
        fancier = addFancier(QStringLiteral("JANSSENS"));
        QVERIFY(fancier > 0);
    }
    void cleanup()
    {
        delete data;
        data = nullptr;
    }

    // leadingNumber reads digits from the start up to the first non-digit. '00012a1' gives 12; a
    // string that starts with a letter, or is empty, gives 0.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("zero-padded") << "0000701" << 701;
        QTest::newRow("letter inside") << "00000a1" << 0;
        QTest::newRow("digits before a letter") << "00012a1" << 12;
        QTest::newRow("no leading digit") << "a000001" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(::leadingNumber(text), value);
    }

    // Each check in its order, and nothing written when one fails.
    void checks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("till");
        QTest::addColumn<int>("message");
        QTest::newRow("one-letter country") << 0 << "B" << "99" << "0000001" << "0000002" << 38;
        QTest::newRow("two letters on type 4") << 4 << "BE" << "99" << "0000001" << "0000002" << 38;
        QTest::newRow("three letters on type 0") << 0 << "KSA" << "99" << "0000001" << "0000002" << 38;
        QTest::newRow("country before year") << 0 << "B" << "9" << "1" << "2" << 38;
        QTest::newRow("one-digit year") << 0 << "BE" << "9" << "0000001" << "0000002" << 39;
        QTest::newRow("short from") << 0 << "BE" << "99" << "000001" << "0000002" << 40;
        QTest::newRow("long till") << 0 << "BE" << "99" << "0000001" << "00000002" << 41;
        QTest::newRow("from > till") << 0 << "BE" << "99" << "0000010" << "0000009" << 42;
        QTest::newRow("702 rings") << 0 << "BE" << "99" << "0000001" << "0000702" << 43;
    }
    void checks()
    {
        QFETCH(int, type);
        QFETCH(QString, country);
        QFETCH(QString, year);
        QFETCH(QString, from);
        QFETCH(QString, till);
        QFETCH(int, message);
        setSoftwareType(type);
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"));
        ScriptedMessages shown;
        // Overwrite is ticked, so a check made after the deletion would show up as a lost ring. A
        // failing check shows its message as a plain box.
        QVERIFY(!generateRings(*D1->TRingen, series(country, year, from, till, true), type));
        QCOMPARE(shown.texts(), QStringList{LangString(message)});
        QCOMPARE(shown.shown.first().kind, ScriptedMessages::Shown::Plain);
        // Even with overwrite ticked, nothing was deleted or added.
        QCOMPARE(storedRings(fancier), QStringList{QStringLiteral("BE-98-1234567")});
    }

    void sevenHundredAndOne()
    {
        ScriptedMessages shown;
        // A series of 701 numbers passes the size check. Numbers are padded to seven digits, and
        // each sort key is the four-digit year plus the ring, for example '1999BE-99-0000001'.
        QVERIFY(generateRings(*D1->TRingen, series("BE", "99", "0000001", "0000701"), 0));
        QVERIFY(shown.shown.isEmpty());
        const QStringList stored = storedRings(fancier);
        QCOMPARE(stored.size(), 701);
        QCOMPARE(stored.first(), QStringLiteral("BE-99-0000001"));
        QCOMPARE(stored.last(), QStringLiteral("BE-99-0000701"));
        for (int n = 0; n < 701; ++n)
            QCOMPARE(stored.at(n), QStringLiteral("BE-99-%1").arg(n + 1, 7, 10, QLatin1Char('0')));
        const QStringList keys = storedRings(fancier, false, QStringLiteral("ringsort"));
        for (int n = 0; n < 701; ++n)
            QCOMPARE(keys.at(n), QStringLiteral("1999") + stored.at(n));
        // The list shows them too.
        QCOMPARE(D1->TRingen->recordCount(), 701);
        // The shown list holds all 701 rings and is left browsing, not inserting.
        QCOMPARE(D1->TRingen->state(), Cursor::State::Browse);
    }

    void golfStates()
    {
        setSoftwareType(4);
        // Type 4 takes a three-letter country and writes country and year together, as in
        // 'KSA05-0000001'; the sort key then starts with 1970.
        QVERIFY(generateRings(*D1->TRingen, series("KSA", "05", "0000001", "0000003"), 4));
        QCOMPARE(storedRings(fancier),
                 (QStringList{"KSA05-0000001", "KSA05-0000002", "KSA05-0000003"}));
        for (const QString &key : storedRings(fancier, false, QStringLiteral("ringsort")))
            QVERIFY2(key.startsWith(QLatin1String("1970KSA05-")), qPrintable(key));
    }

    void caseKeptAsTyped()
    {
        // Lower-case country letters pass the checks on type 1 and are stored exactly as typed.
        QVERIFY(generateRings(*D1->TRingen, series("be", "99", "0000005", "0000005"), 1));
        QCOMPARE(storedRings(fancier), QStringList{QStringLiteral("be-99-0000005")});
    }

    void letterInFromCountsAsZero()
    {
        // leadingNumber('00000a1') is 0, so the series runs from 0 to 2 and writes three rings,
        // the first being BE-99-0000000.
        QVERIFY(generateRings(*D1->TRingen, series("BE", "99", "00000a1", "0000002"), 0));
        QCOMPARE(storedRings(fancier), (QStringList{"BE-99-0000000", "BE-99-0000001", "BE-99-0000002"}));
    }

    void overwriteReplacesTheList()
    {
        addRing(D1->TRingen, QStringLiteral("NL-05-1111111"));
        addRing(D1->TRingen, QStringLiteral("BE-98-2222222"));
        const int other = addFancier(QStringLiteral("PEETERS"));
        addRing(D1->TRingen, QStringLiteral("BE-97-3333333"));
        // PEETERS became current when he was added, so JANSSENS is located again; overwrite
        // deletes only his two rings.
        D1->TSpeler->locate(QStringLiteral("ID"), fancier);
        QVERIFY(generateRings(*D1->TRingen, series("BE", "99", "0000001", "0000002", true), 0));
        QCOMPARE(storedRings(fancier), (QStringList{"BE-99-0000001", "BE-99-0000002"}));
        // Another fancier's rings are not his.
        QCOMPARE(storedRings(other), QStringList{QStringLiteral("BE-97-3333333")});
    }

    void withoutOverwriteAddsAgain()
    {
        // Without overwrite, the same series is added twice, giving four rows: duplicates are
        // allowed.
        QVERIFY(generateRings(*D1->TRingen, series("BE", "99", "0000001", "0000002"), 0));
        QVERIFY(generateRings(*D1->TRingen, series("BE", "99", "0000001", "0000002"), 0));
        QCOMPARE(storedRings(fancier).size(), 4);
    }

    // A failure of the store half-way leaves the rings as they were, the
    // deletion of the overwrite included.
    void failureLeavesTheRingsAsBefore()
    {
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"));
        // The store refuses the fourth ring of the series.
        TestStore::refuseWrites(D1->db(), QStringLiteral("refuse"), QStringLiteral("INSERT"), QStringLiteral("ringen"),
                                QStringLiteral("disk full"), QStringLiteral("NEW.\"DBRing\" = 'BE-99-0000004'"));
        ScriptedMessages shown;
        QVERIFY(!generateRings(*D1->TRingen, series("BE", "99", "0000001", "0000010", true), 0));
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().kind, ScriptedMessages::Shown::Error);
        QCOMPARE(storedRings(fancier), QStringList{QStringLiteral("BE-98-1234567")});
        QCOMPARE(shownRings(D1->TRingen), QStringList{QStringLiteral("BE-98-1234567")});
        QCOMPARE(D1->TRingen->state(), Cursor::State::Browse);
    }

    // The database refuses the commit (another program reads the file): the
    // series is not reported as written, and nothing of it is stored.
    void refusedCommitIsNotASuccess()
    {
        if (TestStore::onServer())
            QSKIP("A reader holding the SQLite file; a server's readers never block a commit.");
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"));
        // With no busy wait, the blocked commit fails at once.
        QSqlQuery(D1->db().sql()).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        ScriptedMessages shown;
        const QString reader = QStringLiteral("other-program");
        bool written = true;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), reader);
            other.setDatabaseName(data->databaseFile());
            QVERIFY(other.open());
            QSqlQuery read(other);
            // An open read transaction on a second connection holds the file, so the main
            // connection's commit is refused and generateRings returns false.
            QVERIFY(read.exec(QStringLiteral("BEGIN")));
            QVERIFY(read.exec(QStringLiteral("SELECT COUNT(*) FROM ringen")) && read.next());
            written = generateRings(*D1->TRingen, series("BE", "99", "0000001", "0000003", true), 0);
            // The reading query is finished before ROLLBACK so the read transaction can end.
            read.finish();
            QVERIFY(read.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(reader);
        QVERIFY(!written);
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().kind, ScriptedMessages::Shown::Error);
        QCOMPARE(storedRings(fancier), QStringList{QStringLiteral("BE-98-1234567")});
        QCOMPARE(shownRings(D1->TRingen), QStringList{QStringLiteral("BE-98-1234567")});
    }

    // The address being typed on the fancier screen survives a series that
    // the database refuses.
    void fancierBeingEditedSurvivesARefusedSeries()
    {
        // The fancier is left in edit with a typed town. The refused series must neither post nor
        // drop that edit, which is then posted and read back from the table.
        QVERIFY(D1->TSpeler->edit());
        D1->TSpeler->setValue(QStringLiteral("Gemeente"), QStringLiteral("BRUGGE"));
        TestStore::refuseWrites(D1->db(), QStringLiteral("refuse"), QStringLiteral("INSERT"), QStringLiteral("ringen"),
                                QStringLiteral("disk full"), QStringLiteral("NEW.\"DBRing\" = 'BE-99-0000002'"));
        ScriptedMessages shown;
        QVERIFY(!generateRings(*D1->TRingen, series("BE", "99", "0000001", "0000003"), 0));
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Edit);
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Gemeente")), QStringLiteral("BRUGGE"));
        QVERIFY(D1->TSpeler->post());
        QSqlQuery q(D1->db().sql());
        QVERIFY(q.exec(QStringLiteral("SELECT \"Gemeente\" FROM \"Speler\" WHERE \"ID\" = %1").arg(fancier)) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("BRUGGE"));
    }

    // Moving to the fancier failed to read his rings (a lock): the overwrite
    // still replaces his whole list instead of adding to it.
    void overwriteAfterAFailedReadReplacesTheWholeList()
    {
        if (TestStore::onServer())
            QSKIP("A lock on the SQLite file; a server's readers are never locked out.");
        addRing(D1->TRingen, QStringLiteral("NL-05-1111111"));
        addRing(D1->TRingen, QStringLiteral("BE-98-2222222"));
        addFancier(QStringLiteral("PEETERS"));
        QSqlQuery(D1->db().sql()).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        const QString locker = QStringLiteral("other-program");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), locker);
            other.setDatabaseName(data->databaseFile());
            QVERIFY(other.open());
            QSqlQuery lock(other);
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            // With the file locked, locating the fancier throws StoreError. The cursor has still
            // moved to his id, but its ring list is empty.
            QVERIFY_THROWS_EXCEPTION(StoreError, D1->TSpeler->locate(QStringLiteral("ID"), fancier));
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(locker);
        QCOMPARE(D1->TSpeler->id(), fancier);
        QVERIFY(D1->TRingen->isEmpty());
        ScriptedMessages shown;
        // Overwrite deletes his stored rings, not just the empty shown list, so he ends with the
        // three new rings and not five.
        QVERIFY(generateRings(*D1->TRingen, series("BE", "99", "0000001", "0000003", true), 0));
        QCOMPARE(storedRings(fancier), (QStringList{"BE-99-0000001", "BE-99-0000002", "BE-99-0000003"}));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRingGeneration)
#include "tst_ringgen.moc"
