// The data module: a fresh installation, the ring-table upgrade across its
// restarts, and databases that cannot be used.
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "base/Strings.h"
#include "data/InitialData.h"
#include "data/RecordRules.h"
#include "data/Tables.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSqlError>
#include <QSqlRecord>
#include <QtTest>

namespace {
// Hashes the file's whole content with SHA-256; unusableDatabase takes one hash before a failed
// open and one after, so any byte the open wrote would make them differ.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    // The file is opened read-only, so taking the hash cannot change the file it measures.
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs statements on the database file outside the program.
void sql(const QString &file, const QStringList &statements)
{
    // Opens a connection of its own, apart from the one TempData holds, and every caller closes
    // the TempData first; the connection ends when the helper returns.
    Database db(file);
    QVERIFY(db.isOpen());
    for (const QString &s : statements) {
        // Each statement gets a fresh query, and QVERIFY2 puts the statement's text in the failure
        // report, so a broken setup step names itself.
        QSqlQuery q(db.sql());
        QVERIFY2(q.exec(s), qPrintable(s));
    }
}

// Returns the first column of the first row. A failing statement or an empty result gives a null
// QVariant, which callers then see as toInt() 0 or an empty toString().
QVariant scalar(const QString &file, const QString &statement)
{
    Database db(file);
    QSqlQuery q(db.sql());
    if (!q.exec(statement) || !q.next())
        return QVariant();
    return q.value(0);
}

// The ring table as it was before it had a sort key, with rings of two fanciers.
QStringList oldRingTable(const QString &table, bool withColor)
{
    // Only ringenint carries the extra Color column; for the national table %2 gets an empty
    // string.
    const QString color = withColor ? QStringLiteral(", Color VARCHAR(4)") : QString();
    // Drops the existing table first, so the file must already hold one, as it does after a
    // completed first open. The rebuilt table has no ringsort column. Fancier 1 gets one ring and
    // fancier 2 gets two, and 'XYZ' is the ring whose key later comes out as 1970XYZ.
    return {QStringLiteral("DROP TABLE %1").arg(table),
            QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, SpelerID REAL, Volgnr REAL, "
                           "DBRing VARCHAR(22), ELRing VARCHAR(8), Geslacht BOOLEAN%2)").arg(table, color),
            QStringLiteral("INSERT INTO %1 (SpelerID, Volgnr, DBRing) VALUES (1, 3, 'BE-98-1234567')").arg(table),
            QStringLiteral("INSERT INTO %1 (SpelerID, Volgnr, DBRing) VALUES (2, 4, 'NL-05-7654321')").arg(table),
            QStringLiteral("INSERT INTO %1 (SpelerID, Volgnr, DBRing) VALUES (2, 5, 'XYZ')").arg(table)};
}

// The rings of a table in the order of their IDs, one line of the columns
// asked for each.
QStringList ringRows(const QString &file, const QString &table, const QString &columns)
{
    // Joins each row's values with '|' and writes NULL as the word NULL, so two snapshots compare
    // as plain string lists. A failing query returns its error text as the only row, which makes
    // any comparison fail and show why.
    Database db(file);
    QSqlQuery q(db.sql());
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns, table)))
        return {q.lastError().text()};
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// A file nobody may write, not even the administrator, while it lives.
class Unwritable {
public:
    // Sets the immutable attribute with chattr +i. ok is true only when the command exits with 0,
    // so where chattr is missing or refused the test using this class skips instead of failing.
    explicit Unwritable(const QString &path) : path_(path)
    {
        ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
    }
    // Removes the attribute only if it was set, so the file can be written and removed again once
    // the object leaves scope.
    ~Unwritable()
    {
        if (ok)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    }
    bool ok = false;

private:
    QString path_;
};
} // namespace

// Qt Test class: each private slot is one test, and a slot ending in _data feeds rows to the slot
// of the same name without that suffix.
class TestData1 : public QObject {
    Q_OBJECT

private slots:
    // Opening an empty temp folder must build the whole database in one go: one settings record,
    // one club whose ID is the current one in settings, 96 unnamed and unused TVluchten records
    // numbered 1 to 96, preset countries and preset races.
    void freshInstallation()
    {
        // shown collects the messages the open would display; a fresh installation must display
        // none.
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QVERIFY(data.d1().createdFresh());
        QVERIFY(shown.shown.isEmpty());
        Cursor *s = D1->TSettings;
        QCOMPARE(s->recordCount(), 1);
        QCOMPARE(s->integer(QStringLiteral("ComPoort")), 0);
        QCOMPARE(s->text(QStringLiteral("Wachtwoord")), QStringLiteral("tomelu"));
        QCOMPARE(D1->softwareType(), -1);
        QCOMPARE(D1->TMaatschappij->recordCount(), 1);
        QCOMPARE(s->integer(QStringLiteral("HuidigLokaal")), D1->TMaatschappij->id());
        QCOMPARE(D1->TMaatschappij->text(QStringLiteral("Pincode")), QStringLiteral("481537"));

        QCOMPARE(D1->TVluchten->recordCount(), 96);
        D1->TVluchten->first();
        QCOMPARE(D1->TVluchten->id(), 1);
        D1->TVluchten->last();
        QCOMPARE(D1->TVluchten->id(), 96);
        // Walks all 96 records with the cursor's first/eof/next loop, so every one is checked, not
        // only the two ends.
        for (D1->TVluchten->first(); !D1->TVluchten->eof(); D1->TVluchten->next()) {
            QVERIFY(D1->TVluchten->text(QStringLiteral("Naam")).isEmpty());
            QVERIFY(!D1->TVluchten->boolean(QStringLiteral("InGebruik")));
        }
        QVERIFY(D1->TLanden->recordCount() > 10);
        QVERIFY(D1->TVlucht1->recordCount() > 10);
        for (D1->TVlucht1->first(); !D1->TVlucht1->eof(); D1->TVlucht1->next()) {
            // Every preset race must have an ID no higher than InitialData::LastPresetRaceId and
            // an empty Badge.
            QVERIFY(D1->TVlucht1->id() <= InitialData::LastPresetRaceId);
            QVERIFY(D1->TVlucht1->text(QStringLiteral("Badge")).isEmpty());
        }
        // The test requires a race the user adds after installation to get an ID of at least 50.
        QVERIFY(D1->TVlucht1->append());
        D1->TVlucht1->setValue(QStringLiteral("VluchtNaam"), QStringLiteral("own race"));
        QVERIFY(D1->TVlucht1->post());
        QVERIFY(D1->TVlucht1->id() >= 50);
    }

    // The first start names the countries and the club in the language
    // chosen at that start; the club stands in the first country, Belgium.
    void freshInstallationSpeaksTheChosenLanguage_data()
    {
        // base goes to setLanguageBase; each row pairs one base with the club and country names
        // the first start must write in that language.
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("club");
        QTest::addColumn<QString>("belgium");
        QTest::addColumn<QString>("hungary");
        QTest::newRow("English") << 2000 << "My club" << "Belgium" << "Hungary";
        QTest::newRow("French") << 3000 << "Mon club" << "Belgique" << "Hongrie";
        QTest::newRow("Hungarian") << 6000 << "Saját egyesület" << "Belgium" << "Magyarország";
        QTest::newRow("Czech") << 7000 << "Můj klub" << "Belgie" << "Maďarsko";
    }
    void freshInstallationSpeaksTheChosenLanguage()
    {
        QFETCH(int, base);
        QFETCH(QString, club);
        QFETCH(QString, belgium);
        QFETCH(QString, hungary);
        // The base is set before the open because the names are written when the database is
        // created. It is put back to englishBase right after the open and before any check, so a
        // failing check cannot leave later tests in another language.
        setLanguageBase(base);
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        setLanguageBase(englishBase);
        QCOMPARE(D1->TMaatschappij->text(QStringLiteral("Naam1")), club);
        // Reaches the club's country through its LandID, which must be the row whose name is this
        // row's word for Belgium.
        QVERIFY(D1->TLanden->locate(QStringLiteral("ID"), D1->TMaatschappij->value(QStringLiteral("LandID"))));
        QCOMPARE(D1->TLanden->text(QStringLiteral("Land")), belgium);
        QVERIFY(D1->TLanden->locate(QStringLiteral("Land"), hungary));
        // For every base except English, the English name "Czech Republic" must not be found, so
        // the countries beyond Belgium and Hungary were translated too.
        QVERIFY(!D1->TLanden->locate(QStringLiteral("Land"), QStringLiteral("Czech Republic")) || base == englishBase);
    }

    // A value posted on one open must be read by a separate connection at once, and must still be
    // there on a second open of the same folder, which reports createdFresh false.
    void existingDatabaseIsKept()
    {
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QVERIFY(D1->TSettings->edit());
        D1->TSettings->setValue(QStringLiteral("Wachtwoord"), QStringLiteral("secret"));
        QVERIFY(D1->TSettings->post());
        // durable the moment post returns: another connection sees it
        QCOMPARE(scalar(data.databaseFile(), QStringLiteral("SELECT Wachtwoord FROM settings")).toString(),
                 QStringLiteral("secret"));
        // Opens the same folder again; the existing file must be reused, not rebuilt.
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QVERIFY(!data.d1().createdFresh());
        QCOMPARE(D1->TSettings->text(QStringLiteral("Wachtwoord")), QStringLiteral("secret"));
    }

    // A zero-byte file counts as no database: the open builds a complete fresh one over it, with
    // all 96 TVluchten records.
    void emptyFileFromAnInterruptedFirstStart()
    {
        TempData data;
        QFile empty(data.databaseFile());
        QVERIFY(empty.open(QIODevice::WriteOnly)); // the first start was killed right after creating it
        empty.close();
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QVERIFY(data.d1().createdFresh());
        QCOMPARE(D1->TVluchten->recordCount(), 96);
    }

    // The test expects the fancier cursor to follow the club cursor's current record and to list
    // its fanciers ordered by name.
    void fancierCursorShowsTheCurrentClub()
    {
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        for (const char *name : {"peeters", "Aerts", "Janssens"}) {
            QVERIFY(D1->TSpeler->append());
            D1->TSpeler->setValue(QStringLiteral("Naam"), QString::fromLatin1(name));
            QVERIFY(D1->TSpeler->post());
        }
        QVERIFY(D1->TMaatschappij->append());
        D1->TMaatschappij->setValue(QStringLiteral("Naam1"), QStringLiteral("Second"));
        QVERIFY(D1->TMaatschappij->post());
        // After the post the club cursor stands on the new club, which has no fanciers, so the
        // fancier cursor shows none; moving back to the first club brings the three back.
        QCOMPARE(D1->TSpeler->recordCount(), 0);
        D1->TMaatschappij->first();
        QStringList names;
        for (D1->TSpeler->first(); !D1->TSpeler->eof(); D1->TSpeler->next())
            names << D1->TSpeler->text(QStringLiteral("Naam"));
        QCOMPARE(names, (QStringList{"Aerts", "Janssens", "peeters"}));
        // a 26-character name is stored cut to 25
        QVERIFY(D1->TSpeler->edit());
        // A name of 26 characters is accepted by post and must read back as 25, so it is cut to 25
        // instead of being refused.
        D1->TSpeler->setValue(QStringLiteral("Naam"), QString(26, QLatin1Char('N')));
        QVERIFY(D1->TSpeler->post());
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")).size(), 25);
    }

    // The upgrade spans three starts. The first adds ringsort and its index, leaves a marker file
    // holding "Temp" and asks for a restart with LangString(9). The second fills the keys and
    // removes the marker. The third changes nothing.
    void upgradeOfTheNationalRingTable()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        data.close();
        sql(data.databaseFile(), oldRingTable(QStringLiteral("ringen"), false));
        // markerFile(folder, false) is the national table's marker; with true it is ringenint's,
        // as upgradeOfBothRingTables shows.
        const QString marker = TD1::markerFile(data.folder(), false);

        // first start: the column and the index are added, the marker left, restart asked
        QCOMPARE(data.open(), TD1::OpenResult::RestartNeeded);
        QCOMPARE(shown.texts(), QStringList{LangString(9)});
        QVERIFY(QFile::exists(marker));
        {
            QFile f(marker);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("Temp"));
        }
        data.close();
        QCOMPARE(scalar(data.databaseFile(),
                        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='ringen_OpRingSort'")).toInt(), 1);
        // After the first start the column exists but fancier 2's rings still have no key; the
        // keys are only written at the next start.
        QVERIFY(scalar(data.databaseFile(), QStringLiteral("SELECT ringsort FROM ringen WHERE SpelerID=2")).isNull());

        // second start: every ring of every fancier gets its key and Volgnr -1
        shown.clear();
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QVERIFY(shown.shown.isEmpty());
        QVERIFY(!QFile::exists(marker));
        QCOMPARE(D1->TRingen->indexName(), QStringLiteral("OpRingSort"));
        data.close();
        // A key is a four-digit year followed by DBRing: '05' in NL-05-7654321 gives 2005, BE-98
        // gives 1998 in the next test, and 'XYZ', which has no such field, gives 1970XYZ.
        QCOMPARE(scalar(data.databaseFile(), QStringLiteral("SELECT ringsort FROM ringen WHERE DBRing='NL-05-7654321'")).toString(),
                 QStringLiteral("2005NL-05-7654321"));
        QCOMPARE(scalar(data.databaseFile(), QStringLiteral("SELECT ringsort FROM ringen WHERE DBRing='XYZ'")).toString(),
                 QStringLiteral("1970XYZ"));
        // All three rings get Volgnr -1, those of fancier 1 and fancier 2 alike.
        QCOMPARE(scalar(data.databaseFile(), QStringLiteral("SELECT count(*) FROM ringen WHERE Volgnr = -1")).toInt(), 3);

        // third start: nothing more happens
        sql(data.databaseFile(), {QStringLiteral("UPDATE ringen SET Volgnr = 7")});
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        data.close();
        QCOMPARE(scalar(data.databaseFile(), QStringLiteral("SELECT count(*) FROM ringen WHERE Volgnr = 7")).toInt(), 3);
    }

    // With both tables in the old layout, one table is upgraded per restart. Start 1 adds the
    // column to ringen only. Start 2 fills ringen, removes its marker, then adds the column to
    // ringenint and leaves that table's marker. Start 3 fills ringenint.
    void upgradeOfBothRingTables()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        data.close();
        sql(data.databaseFile(), oldRingTable(QStringLiteral("ringen"), false) + oldRingTable(QStringLiteral("ringenint"), true));
        const QString file = data.databaseFile();

        QCOMPARE(data.open(), TD1::OpenResult::RestartNeeded);
        QVERIFY(QFile::exists(TD1::markerFile(data.folder(), false)));
        QVERIFY(!QFile::exists(TD1::markerFile(data.folder(), true)));
        data.close();
        // After the first start ringenint does not have the ringsort column at all.
        QVERIFY(!Database(file).columns(QStringLiteral("ringenint")).contains(QStringLiteral("ringsort")));

        QCOMPARE(data.open(), TD1::OpenResult::RestartNeeded);
        QVERIFY(!QFile::exists(TD1::markerFile(data.folder(), false)));
        QVERIFY(QFile::exists(TD1::markerFile(data.folder(), true)));
        data.close();
        QCOMPARE(scalar(file, QStringLiteral("SELECT count(*) FROM ringen WHERE ringsort IS NOT NULL")).toInt(), 3);
        // After the second start ringenint has the column, but none of its keys are filled yet.
        QCOMPARE(scalar(file, QStringLiteral("SELECT count(*) FROM ringenint WHERE ringsort IS NOT NULL")).toInt(), 0);

        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QVERIFY(!QFile::exists(TD1::markerFile(data.folder(), true)));
        data.close();
        QCOMPARE(scalar(file, QStringLiteral("SELECT ringsort FROM ringenint WHERE DBRing='BE-98-1234567'")).toString(),
                 QStringLiteral("1998BE-98-1234567"));
        // The restart message was shown once for each of the two restarts, and nothing else was
        // shown.
        QCOMPARE(shown.texts(), (QStringList{LangString(9), LangString(9)}));
    }

    // A start of the old program cut off after the column was added, before
    // its index and the marker: the next start finishes the upgrade.
    void upgradeCutOffAfterTheColumnIsFinished()
    {
        // The column is added by hand, with no index and no marker. The next open goes straight to
        // Ready with no restart, builds the index and fills every key.
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        data.close();
        sql(data.databaseFile(), oldRingTable(QStringLiteral("ringen"), false)
                                     << QStringLiteral("ALTER TABLE ringen ADD ringsort CHAR(30)"));
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        data.close();
        QCOMPARE(scalar(data.databaseFile(),
                        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='ringen_OpRingSort'")).toInt(), 1);
        QCOMPARE(scalar(data.databaseFile(), QStringLiteral("SELECT count(*) FROM ringen WHERE ringsort IS NULL")).toInt(), 0);
        QCOMPARE(scalar(data.databaseFile(), QStringLiteral("SELECT ringsort FROM ringen WHERE DBRing='NL-05-7654321'")).toString(),
                 QStringLiteral("2005NL-05-7654321"));
    }

    // The first start after the upgrade was cut off after the marker was
    // left and before the column was committed: the next start does it again.
    void upgradeCutOffBeforeTheColumnIsRepeated()
    {
        // The marker is written by hand with the same "Temp" bytes while the column is missing.
        // The open must still ask for a restart to add the column, and the open after that fills
        // the keys.
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        data.close();
        sql(data.databaseFile(), oldRingTable(QStringLiteral("ringen"), false));
        QFile marker(TD1::markerFile(data.folder(), false));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("Temp");
        marker.close();
        QCOMPARE(data.open(), TD1::OpenResult::RestartNeeded);
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        data.close();
        QCOMPARE(scalar(data.databaseFile(), QStringLiteral("SELECT count(*) FROM ringen WHERE ringsort IS NULL")).toInt(), 0);
    }

    // The keys go to every ring of every fancier, not only to the current
    // fancier's, and nothing else of a ring changes. A fill that fails
    // leaves the table as it was, index and all, and the next start fills.
    void upgradeFillsEveryRing_data()
    {
        // Two tables start from a completed first step, and the national table also starts from a
        // column added without its index or marker.
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("columnWithoutIndex"); // else the column was added with its index and the marker
        QTest::newRow("national, after the column was added") << "ringen" << false;
        QTest::newRow("international, after the column was added") << "ringenint" << false;
        QTest::newRow("national, column without its index") << "ringen" << true;
    }
    void upgradeFillsEveryRing()
    {
        QFETCH(QString, table);
        QFETCH(bool, columnWithoutIndex);
        // Choosing ringenint also selects the Color column and the international marker.
        const bool international = table == QLatin1String("ringenint");
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        data.close();
        const QString file = data.databaseFile();
        const QString marker = TD1::markerFile(data.folder(), international);
        // Fancier 1 comes first by name: the current one at start-up.
        sql(file, oldRingTable(table, international)
                      << QStringLiteral("INSERT INTO Speler (ID, MaatschappijID, Naam) SELECT 1, ID, 'Aerts' FROM Maatschappij")
                      << QStringLiteral("INSERT INTO Speler (ID, MaatschappijID, Naam) SELECT 2, ID, 'Peeters' FROM Maatschappij")
                      << QStringLiteral("INSERT INTO %1 (SpelerID, Volgnr, DBRing, ELRing, Geslacht) "
                                        "VALUES (2, 6, NULL, 'AB12CD34', 1)").arg(table));
        // With columnWithoutIndex, the column is added by hand and there is no index and no
        // marker. Otherwise one open performs the first step and leaves the column, index and
        // marker.
        if (columnWithoutIndex) {
            sql(file, {QStringLiteral("ALTER TABLE %1 ADD ringsort CHAR(30)").arg(table)});
        } else {
            QCOMPARE(data.open(), TD1::OpenResult::RestartNeeded);
            data.close();
        }
        const QString indexCount =
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='%1_OpRingSort'").arg(table);
        // These are the columns the fill must leave alone; Volgnr and ringsort are left out
        // because the fill sets them.
        const QString kept = QStringLiteral("ID, SpelerID, DBRing, ELRing, Geslacht") + (international ? ", Color" : "");
        const QStringList keptBefore = ringRows(file, table, kept);

        // The last ring refuses its key: the fill fails half-way.
        sql(file, {QStringLiteral("CREATE TRIGGER cutOff BEFORE UPDATE ON %1 WHEN OLD.ID = (SELECT max(ID) FROM %1) "
                                  "BEGIN SELECT RAISE(ABORT, 'cut off'); END").arg(table)});
        // Takes a snapshot of every column, including ringsort and Volgnr, to show that the failed
        // fill wrote nothing that stayed.
        const QStringList before = ringRows(file, table, QStringLiteral("*"));
        shown.clear();
        // The open must fail, show a message carrying the trigger's text and hide the busy
        // indicator again.
        QCOMPARE(data.open(), TD1::OpenResult::Failed);
        QVERIFY2(shown.lastText().contains(QStringLiteral("cut off")), qPrintable(shown.lastText()));
        QVERIFY(!shown.busyVisible);
        data.close();
        QCOMPARE(ringRows(file, table, QStringLiteral("*")), before);
        // The index and the marker must be just as they were before the failed start: both absent
        // after a hand-added column, both present after the first step.
        QCOMPARE(scalar(file, indexCount).toInt(), columnWithoutIndex ? 0 : 1);
        QCOMPARE(QFile::exists(marker), !columnWithoutIndex);

        // With the trigger dropped, the next open finishes the upgrade, and fancier 1 is still the
        // current one.
        sql(file, {QStringLiteral("DROP TRIGGER cutOff")});
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QCOMPARE(D1->TSpeler->id(), 1);
        QVERIFY(!shown.busyVisible);
        data.close();
        QVERIFY(!QFile::exists(marker));
        QCOMPARE(scalar(file, indexCount).toInt(), 1);
        QCOMPARE(ringRows(file, table, kept), keptBefore);
        QStringList expected, stored;
        // For each row, the expected value is RecordRules::ringSortKey of DBRing, with NULL read
        // as an empty string, followed by Volgnr -1; all 4 rings must match.
        for (const QString &row : ringRows(file, table, QStringLiteral("DBRing, ringsort, Volgnr"))) {
            const QStringList values = row.split(QLatin1Char('|'));
            const QString dbRing = values.at(0) == QLatin1String("NULL") ? QString() : values.at(0);
            expected << RecordRules::ringSortKey(dbRing) + QStringLiteral("|-1");
            stored << values.at(1) + QLatin1Char('|') + values.at(2);
        }
        QCOMPARE(stored.size(), 4);
        QCOMPARE(stored, expected);
    }

    // A ring table that is damaged or incomplete is not an old layout: no
    // restart is asked (at every start, for ever), nothing is altered, and
    // the message names the file.
    void unusableRingTable_data()
    {
        // The three damaged layouts are: ringenint missing, ringenint with only ID and SpelerID,
        // and ringen with ringsort but without its other columns.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("international table missing") << "ringenint" << QStringList{QStringLiteral("DROP TABLE ringenint")};
        QTest::newRow("international table incomplete")
            << "ringenint"
            << QStringList{QStringLiteral("DROP TABLE ringenint"),
                           QStringLiteral("CREATE TABLE ringenint (ID INTEGER PRIMARY KEY AUTOINCREMENT, SpelerID REAL)")};
        QTest::newRow("national table incomplete")
            << "ringen"
            << QStringList{QStringLiteral("DROP TABLE ringen"),
                           QStringLiteral("CREATE TABLE ringen (ID INTEGER PRIMARY KEY AUTOINCREMENT, SpelerID REAL, "
                                          "ringsort VARCHAR(30))")};
    }
    void unusableRingTable()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, statements);
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        data.close();
        sql(data.databaseFile(), statements);
        // Two starts in a row must each fail with exactly one message, so the damage is reported
        // at every start instead of leading to a restart.
        for (int start = 0; start < 2; ++start) {
            shown.clear();
            QCOMPARE(data.open(), TD1::OpenResult::Failed);
            QCOMPARE(shown.shown.size(), 1);
            // The message must carry the database path with native separators and the name of the
            // damaged table.
            QVERIFY2(shown.lastText().contains(QDir::toNativeSeparators(data.databaseFile())), qPrintable(shown.lastText()));
            QVERIFY(shown.lastText().contains(table));
            data.close();
        }
        // No marker may be left for either table.
        QVERIFY(!QFile::exists(TD1::markerFile(data.folder(), false)));
        QVERIFY(!QFile::exists(TD1::markerFile(data.folder(), true)));
    }

    // Another program holds the database locked for longer than the start
    // waits: no restart is asked, nothing is altered, and the message names
    // the file and the lock.
    void lockedDatabaseAtStartUp()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        data.close();
        sql(data.databaseFile(), oldRingTable(QStringLiteral("ringen"), false));
        shown.clear();
        const QString locker = QStringLiteral("other-program");
        {
            // A separate named connection opens the same file and holds an exclusive transaction
            // while the open runs. The block ends the query and the handle before removeDatabase,
            // which Qt requires of a connection that is still in use.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), locker);
            other.setDatabaseName(data.databaseFile());
            QVERIFY(other.open());
            QSqlQuery lock(other);
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QCOMPARE(data.open(), TD1::OpenResult::Failed);
            // The lock is released only after the open has returned.
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(locker);
        data.close();
        QCOMPARE(shown.shown.size(), 1);
        QVERIFY2(shown.lastText().contains(QDir::toNativeSeparators(data.databaseFile())), qPrintable(shown.lastText()));
        QVERIFY(shown.lastText().contains(QStringLiteral("locked")));
        QVERIFY(!QFile::exists(TD1::markerFile(data.folder(), false)));
        // The failed start must not have added ringsort to ringen.
        QVERIFY(!Database(data.databaseFile()).columns(QStringLiteral("ringen")).contains(QStringLiteral("ringsort")));
    }

    // A database that cannot be written is said once at start-up; each
    // write refused after it says why, in the user's language.
    void unwritableDatabaseIsSaidOnce()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        data.close();
        shown.clear();
        // The file is made immutable only after TempData has closed it.
        Unwritable unwritable(data.databaseFile());
        if (!unwritable.ok)
            QSKIP("files cannot be made unwritable here");
        // Reading still works, so the open returns Ready, and it shows one message naming the
        // file.
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QCOMPARE(shown.shown.size(), 1);
        QVERIFY2(shown.lastText().contains(QDir::toNativeSeparators(data.databaseFile())), qPrintable(shown.lastText()));
        // The reason every refused write must carry is LangString(1204) with the native path as
        // %1.
        const QString why = LangString(1204).arg(QDir::toNativeSeparators(data.databaseFile()));
        // append, edit and remove each throw StoreError instead of showing a message.
        QVERIFY_THROWS_EXCEPTION(StoreError, D1->TSpeler->append());
        QVERIFY_THROWS_EXCEPTION(StoreError, D1->TSettings->edit());
        QVERIFY_THROWS_EXCEPTION(StoreError, D1->TLanden->remove());
        try {
            D1->TSettings->edit();
        } catch (const StoreError &e) {
            QCOMPARE(e.text(), why);
        }
        // The count is still one, so the refused writes added no messages.
        QCOMPARE(shown.shown.size(), 1);
        QVERIFY(D1->TLanden->recordCount() > 10); // still read
        data.close();
    }

    // In the mode where nothing can be written, a refused edit says so in
    // the user's language and names the database, not the engine's words.
    void refusedWriteSaysWhyInTheUsersLanguage()
    {
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        setLanguageBase(4000); // Spanish
        // Read-only mode is switched on through db() on the open connection, with the language
        // already set to Spanish.
        D1->db().setReadOnly(true);
        QString said;
        try {
            D1->TSettings->edit();
        } catch (const StoreError &e) {
            said = e.text();
        }
        // Read-only mode and the language are restored before any check, so a failing check cannot
        // leave them changed for the tests that follow.
        D1->db().setReadOnly(false);
        setLanguageBase(englishBase);
        QVERIFY2(said.startsWith(QStringLiteral("No se pueden guardar los datos")), qPrintable(said));
        QVERIFY(said.contains(QDir::toNativeSeparators(data.databaseFile())));
        data.close();
    }

    // Rows with content replace the file with those bytes. Rows with empty content start from a
    // valid database and then run the statement on it.
    void unusableDatabase_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("statement");
        QTest::newRow("not a database") << QByteArray("this is a letter, not a database\n").repeated(200) << QString();
        QTest::newRow("a table missing") << QByteArray() << QStringLiteral("DROP TABLE Landen");
        QTest::newRow("no settings record") << QByteArray() << QStringLiteral("DELETE FROM settings");
    }
    void unusableDatabase()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, statement);
        ScriptedMessages shown;
        TempData data;
        if (content.isEmpty()) {
            QCOMPARE(data.open(), TD1::OpenResult::Ready);
            data.close();
            sql(data.databaseFile(), {statement});
        } else {
            QFile f(data.databaseFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // f closes when the else block ends, so the written bytes are on disk before the hash
            // is taken.
            f.write(content);
        }
        // The open must fail with exactly one message naming the file, and after close the hash
        // must be unchanged, so a failed open writes nothing to the file.
        const QByteArray before = fileHash(data.databaseFile());
        shown.clear();
        QCOMPARE(data.open(), TD1::OpenResult::Failed);
        QCOMPARE(shown.shown.size(), 1);
        QVERIFY2(shown.lastText().contains(QDir::toNativeSeparators(data.databaseFile())), qPrintable(shown.lastText()));
        data.close();
        QCOMPARE(fileHash(data.databaseFile()), before);
    }
};

// Creates a main() with a QCoreApplication and no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestData1)
#include "tst_data1.moc"
