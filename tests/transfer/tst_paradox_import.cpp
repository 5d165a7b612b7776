// Import of an older installation's table files: a small club compared
// field by field, the older ring layouts, a missing table, damaged files
// and a refused commit leaving the data as it was.
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "data/Tables.h"
#include "transfer/ParadoxFixture.h"
#include "transfer/ParadoxImport.h"
#include "transfer/ParadoxReader.h"

#include <QDir>
#include <QDirIterator>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Rows in the tables' field order.
QList<QVariantList> clubs()
{
    // One club with ID 7, the value every fancier row below carries in its second field.
    return {{7, "Sportvereniging De Zwaluw", "", "Kerkstraat 1", "9000", "Gent", 2, "09 123", "", "0123",
             "112233", "B1", "", "", "", ""}};
}

QList<QVariantList> fanciers()
{
    // IDs 11, 12 and 15 leave a gap, so a later check can show that new IDs continue after the
    // highest (15) and not after the row count (3). The accented names, the quoted last field
    // holding a comma, the empty strings and the null remark exercise text conversion and empty
    // values. Index 14 is the remark that the memo tests replace.
    return {{11, 7, "0123/1234", "François Dupré", "Rue de l'Église 3", "9000", "Gent", "51.05", "3.72",
             "09 111", "", "", "BE12 3456", 2, "Loft \"Zuid\", since 1998"},
            {12, 7, "0123/5678", "Jan Peeters", "Dorp 5", "9100", "Lokeren", "", "", "", "", "", "", 2, QVariant()},
            {15, 7, "", "Zoë Ångström", "", "", "Brugge", "", "", "", "", "", "", 1, "ça va"}};
}

// Rings 101 and 102 belong to fancier 11 and ring 103 to fancier 12; the two-digit years 98, 05
// and 71 show up in the checked sort keys as 1998, 2005 and 1971.
QList<QVariantList> nationalRings()
{
    // The stored sort key is stale: the import fills it anew.
    return {{101, 11, 1, "BE-98-1234567", "0A1B2C3D", true, "stale"},
            {102, 11, 2, "BE-05-7654321", "", false, QVariant()},
            {103, 12, 1, "BE-71-0000001", "11223344", true, QVariant()}};
}

// Both rings belong to fancier 15, the one with no licence, and neither carries a sort key, so the
// import has to compute each one.
QList<QVariantList> internationalRings()
{
    return {{201, 15, 1, "DV-0123-2019-456789", "AABBCCDD", false, "BLUE", QVariant()},
            {202, 15, 2, "NL-19-1234567", "", true, "RED", QVariant()}};
}

QList<QVariantList> countries() { return {{1, "Nederland"}, {2, "België"}}; }

QList<QVariantList> settingsRecord() { return {{1, 0, "geheim", 7, 0}}; }

// The file names mix .db and .DB endings, and the question shown before the import quotes them
// exactly as written here. With withRingen false, ringen.db is left out, which the missing-table
// case needs.
void writeClub(const QString &folder, bool withRingen = true)
{
    const QDir dir(folder);
    ParadoxFixture::write(dir.filePath("Maatschappij.db"), Tables::maatschappij(), clubs());
    ParadoxFixture::write(dir.filePath("Speler.DB"), Tables::speler(), fanciers());
    if (withRingen)
        ParadoxFixture::write(dir.filePath("ringen.db"), Tables::ringen(), nationalRings());
    ParadoxFixture::write(dir.filePath("ringenint.DB"), Tables::ringenint(), internationalRings());
    ParadoxFixture::write(dir.filePath("Landen.db"), Tables::landen(), countries());
    ParadoxFixture::write(dir.filePath("settings.db"), Tables::settings(), settingsRecord());
}

// The values come out in the TableDef's field order and the rows come out sorted by ID, so they
// line up index by index with the fixture lists.
QList<QVariantList> tableRows(Database &db, const TableDef &t)
{
    QSqlQuery q(db.sql());
    q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"ID\"").arg(t.name));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (const FieldDef &f : t.fields)
            row << q.value(f.name);
        rows << row;
    }
    return rows;
}

int count(Database &db, const QString &table)
{
    QSqlQuery q(db.sql());
    // Returns the table's row count as an int.
    q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
    q.next();
    return q.value(0).toInt();
}

// Compares stored rows with the fixture's, field by field, as the store keeps them.
void compareRows(const QList<QVariantList> &stored, const QList<QVariantList> &expected, const TableDef &t,
                 const QStringList &skip = {})
{
    // Inside this helper, a failing QCOMPARE or QVERIFY2 returns only from the helper; the failure
    // is still recorded against the running test.
    QCOMPARE(stored.size(), expected.size());
    for (int r = 0; r < stored.size(); ++r) {
        for (int i = 0; i < t.fields.size(); ++i) {
            const FieldDef &f = t.fields.at(i);
            if (skip.contains(f.name))
                continue;
            // value(i) yields an invalid QVariant when an expected row is shorter than the table,
            // so trailing fields the fixture left out count as expected null.
            const QVariant have = stored.at(r).at(i), want = expected.at(r).value(i);
            const QString where = QStringLiteral("%1 row %2 field %3").arg(t.name).arg(r).arg(f.name);
            // An expected null or empty string accepts either SQL NULL or an empty string, since
            // the store may keep either one for an empty field.
            if (want.isNull() || (want.typeId() == QMetaType::QString && want.toString().isEmpty())) {
                QVERIFY2(have.isNull() || have.toString().isEmpty(), qPrintable(where));
            } else if (f.type == FieldType::Text || f.type == FieldType::Memo) {
                QVERIFY2(have.toString() == want.toString(), qPrintable(where + ": " + have.toString()));
            } else if (f.type == FieldType::Logical) {
                QVERIFY2(have.toBool() == want.toBool(), qPrintable(where));
            } else {
                QVERIFY2(have.toDouble() == want.toDouble(), qPrintable(where));
            }
        }
    }
}

// The table readers this test started (their parent is this process).
QList<qint64> readersOfThisProcess()
{
    QList<qint64> children;
    // The scan walks every entry under /proc. An entry with no readable stat is skipped, and so is
    // any process whose parent is not this test.
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile stat(it.next() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold blanks, so count from its end.
        const QByteArray line = stat.readAll();
        // Skipping ") " after the last parenthesis leaves the state first and the parent pid
        // second. For example, "4711 (a b) S 4700 ..." gives ["S", "4700", ...].
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() < 2 || rest.at(1).toLongLong() != ::getpid())
            continue;
        QFile command(it.filePath() + QStringLiteral("/cmdline"));
        // A child counts only when its command line contains the reader's command. The directory's
        // name is its pid.
        if (command.open(QIODevice::ReadOnly) && command.readAll().contains(ParadoxReader::Command))
            children << QFileInfo(it.filePath()).fileName().toLongLong();
    }
    return children;
}

// A fancier and a ring the data holds before the import.
void addOwnData(TD1 &d1)
{
    // Leaves one fancier and one ring in place. Later counts of 1 show that this data survived,
    // and the backup copy is expected to hold exactly these rows.
    QVERIFY(d1.TSpeler->append());
    d1.TSpeler->setValue("Naam", "Before Import");
    QVERIFY(d1.TSpeler->post());
    Cursor *rings = d1.TRingen;
    QVERIFY(rings->append());
    rings->setValue("DBRing", "BE-20-1111111");
    QVERIFY(rings->post());
}
} // namespace

class TestParadoxImport : public QObject {
    Q_OBJECT

private slots:
    // Answer Yes is queued before the call, because the import asks a yes/no question first; the
    // first recorded message is that question.
    void importsSmallClubFieldByField()
    {
        ScriptedMessages shown;
        TempData data;
        // Every test requires the data to open as Ready before it tries an import.
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        addOwnData(data.d1());
        QTemporaryDir old;
        writeClub(old.path());

        shown.answer(Answer::Yes);
        QVERIFY(ParadoxImport::importOlderInstallation(data.d1(), old.path()));

        // The user saw the counts before confirming.
        QVERIFY(shown.shown.size() >= 2);
        const QString question = shown.shown.at(0).text;
        QCOMPARE(shown.shown.at(0).buttons, Buttons::YesNo);
        QVERIFY2(question.contains("Speler.DB: 3 records"), qPrintable(question));
        QVERIFY(question.contains("ringen.db: 3 records"));
        QVERIFY(question.contains("ringenint.DB: 2 records"));
        QVERIFY(question.contains("Maatschappij.db: 1 records"));
        // No Vluchten file was written, so the question must not mention that table.
        QVERIFY(!question.contains("Vluchten"));

        Database &db = data.d1().db();
        // The ring tables skip ringsort in the field-by-field comparison, because the import
        // recomputes it; the sort keys are checked on their own below.
        compareRows(tableRows(db, Tables::maatschappij()), clubs(), Tables::maatschappij());
        compareRows(tableRows(db, Tables::speler()), fanciers(), Tables::speler());
        compareRows(tableRows(db, Tables::ringen()), nationalRings(), Tables::ringen(), {"ringsort"});
        compareRows(tableRows(db, Tables::ringenint()), internationalRings(), Tables::ringenint(), {"ringsort"});
        compareRows(tableRows(db, Tables::landen()), countries(), Tables::landen());
        compareRows(tableRows(db, Tables::settings()), settingsRecord(), Tables::settings());

        // The indexes stand again after the records went in.
        QVERIFY(db.hasIndex("ringen", "OpRingSort"));
        QVERIFY(db.hasIndex("ringen", "OpSpelerID"));
        QVERIFY(db.hasIndex("ringenint", "OpRingSort"));
        QVERIFY(db.hasIndex("Speler", "OpNaam"));

        // Sort keys by the rule of every save.
        const auto rings = tableRows(db, Tables::ringen());
        // The last field is the sort key: a four-digit year followed by the ring number. The stale
        // "stale" of ring 101 becomes "1998BE-98-1234567".
        QCOMPARE(rings.at(0).last().toString(), QStringLiteral("1998BE-98-1234567"));
        QCOMPARE(rings.at(2).last().toString(), QStringLiteral("1971BE-71-0000001"));
        QCOMPARE(tableRows(db, Tables::ringenint()).at(0).last().toString(), QStringLiteral("1970DV-0123-2019-456789"));

        // The cursors show the imported club and its fanciers; rings follow their fanciers.
        TD1 &d1 = data.d1();
        // The club cursor stands on the imported club 7. Three fancier rows means the pre-import
        // "Before Import" fancier was replaced rather than kept. The two rings are those of
        // fancier 11.
        QCOMPARE(d1.TMaatschappij->id(), 7);
        QCOMPARE(d1.TSpeler->recordCount(), 3);
        QVERIFY(d1.TSpeler->locate("ID", 11));
        QCOMPARE(d1.TRingen->recordCount(), 2);
        QCOMPARE(d1.TRingen->valueAt(0, "DBRing").toString(), QStringLiteral("BE-98-1234567")); // 1998 before 2005

        // A new record continues after the imported IDs.
        QVERIFY(d1.TSpeler->append());
        d1.TSpeler->setValue("Naam", "New");
        QVERIFY(d1.TSpeler->post());
        QVERIFY(d1.TSpeler->id() > 15);

        // The data as it was is kept beside the database.
        const QStringList copies = QDir(data.folder()).entryList({"*before-import*.sqlite"});
        QCOMPARE(copies.size(), 1);
        Database copy(QDir(data.folder()).filePath(copies.first()));
        QCOMPARE(count(copy, "Speler"), 1);
        QCOMPARE(count(copy, "ringen"), 1);
        QVERIFY(shown.lastText().contains(copies.first()));
        // No remark in this set is longer than the record can hold, so the result message carries
        // no note about cut remarks.
        QVERIFY(!shown.lastText().contains("remarks were longer"));
    }

    // The fourth argument to ParadoxFixture::write lists fields left out of the file: ringsort
    // from ringen, and ringsort and Color from ringenint.
    void olderRingLayouts()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QTemporaryDir old;
        const QDir dir(old.path());
        ParadoxFixture::write(dir.filePath("Speler.DB"), Tables::speler(), fanciers());
        ParadoxFixture::write(dir.filePath("ringen.db"), Tables::ringen(), nationalRings(), {"ringsort"});
        ParadoxFixture::write(dir.filePath("ringenint.DB"), Tables::ringenint(), internationalRings(),
                              {"ringsort", "Color"});

        shown.answer(Answer::Yes);
        QVERIFY(ParadoxImport::importOlderInstallation(data.d1(), old.path()));
        // Only the ring table without ringsort is marked as the older layout; Speler.DB, written
        // in full, is not.
        QVERIFY(shown.shown.at(0).text.contains("ringen.db: 3 records (older layout)"));
        QVERIFY(!shown.shown.at(0).text.contains("Speler.DB: 3 records (older layout)"));

        Database &db = data.d1().db();
        const auto national = tableRows(db, Tables::ringen());
        QCOMPARE(national.size(), 3);
        QCOMPARE(national.at(1).last().toString(), QStringLiteral("2005BE-05-7654321"));
        const auto international = tableRows(db, Tables::ringenint());
        const int color = Tables::ringenint().fieldIndex("Color");
        // A Color field absent from the file is filled with "----", and the sort keys are still
        // derived, for example "2019NL-19-1234567".
        QCOMPARE(international.at(0).at(color).toString(), QStringLiteral("----"));
        QCOMPARE(international.at(1).last().toString(), QStringLiteral("2019NL-19-1234567"));
    }

    // Remarks longer than the record's part come whole from the memo file
    // beside the table; without it, or with a damaged one, the record's part
    // is taken and the message names the memo file.
    void longRemarkFromTheMemoFile_data()
    {
        // The memoFile column picks what happens to the memo file after writing: kept, renamed to
        // lower case, removed, cut by 4096 bytes, or with its first 4096 bytes overwritten.
        QTest::addColumn<QString>("memoFile");
        QTest::addColumn<int>("message"); // 0: every remark arrives whole
        QTest::addColumn<int>("cut");     // remarks of which only the record's part arrives
        QTest::addColumn<bool>("shortWhole");
        QTest::newRow("beside the table") << "keep" << 0 << 0 << true;
        QTest::newRow("named in lower case") << "lower" << 0 << 0 << true;
        QTest::newRow("missing") << "remove" << 1464 << 2 << false;
        // The long remark's blocks come last in the file.
        QTest::newRow("cut off") << "truncate" << 1465 << 1 << true;
        // Overwriting the start of the memo file leaves neither remark readable from it, so both
        // arrive cut.
        QTest::newRow("header block overwritten") << "overwrite" << 1465 << 2 << false;
    }

    void longRemarkFromTheMemoFile()
    {
        QFETCH(QString, memoFile);
        QFETCH(int, message);
        QFETCH(int, cut);
        QFETCH(bool, shortWhole);
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QTemporaryDir old;
        const QDir dir(old.path());
        // One remark in a block shared with others, one with blocks of its own.
        const QString shortRemark = QString(200, QChar(u'é')) + QString(100, QChar('x'));
        QString longRemark;
        for (int i = 0; i < 700; ++i)
            longRemark += QStringLiteral("%1 ").arg(i, 6, 10, QChar('0'));
        QList<QVariantList> rows = fanciers();
        rows[1][14] = shortRemark;
        rows[2][14] = longRemark;
        ParadoxFixture::write(dir.filePath("Speler.DB"), Tables::speler(), rows);
        const QString memo = dir.filePath("Speler.MB");
        // The fixture writes Speler.MB beside the table because these remarks exceed what the
        // record holds.
        QVERIFY(QFile::exists(memo));
        QFile file(memo);
        if (memoFile == "lower") {
            QVERIFY(file.rename(dir.filePath("speler.mb")));
        } else if (memoFile == "remove") {
            QVERIFY(file.remove());
        } else if (memoFile == "truncate") {
            // Dropping the last 4096 bytes removes only the long remark's trailing blocks; the
            // short remark still reads whole.
            QVERIFY(file.resize(file.size() - 4096));
        } else if (memoFile == "overwrite") {
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The first 4096 bytes become 0x55 filler.
            file.write(QByteArray(4096, '\x55'));
            file.close();
        }

        shown.answer(Answer::Yes);
        QVERIFY(ParadoxImport::importOlderInstallation(data.d1(), old.path()));
        const auto stored = tableRows(data.d1().db(), Tables::speler());
        // Row 0's remark fits in the record, so it must match the fixture in every case.
        QCOMPARE(stored.at(0).at(14).toString(), fanciers().at(0).at(14).toString());
        if (message == 0) {
            QCOMPARE(stored.at(1).at(14).toString(), shortRemark);
            QCOMPARE(stored.at(2).at(14).toString(), longRemark);
            // The comparison is case-insensitive, so the renamed "speler.mb" would also count as a
            // mention.
            QVERIFY2(!shown.lastText().contains(QDir::toNativeSeparators(memo), Qt::CaseInsensitive),
                     qPrintable(shown.lastText()));
            return;
        }
        // The part the record holds; the rest stayed in the memo file.
        QCOMPARE(stored.at(1).at(14).toString(), shortWhole ? shortRemark : shortRemark.left(240));
        // A cut remark keeps only its first 240 characters.
        QCOMPARE(stored.at(2).at(14).toString(), longRemark.left(240));
        // The message is built from the count of cut remarks and the memo file's native path, for
        // example "2" and the removed file's path.
        const QString expected = LangString(message).arg(QString::number(cut), QDir::toNativeSeparators(memo));
        QVERIFY2(shown.lastText().contains(expected), qPrintable(shown.lastText()));
    }

    // The import replaces the tables it finds files for and keeps the others.
    void missingTableKeepsOurs()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        addOwnData(data.d1());
        QTemporaryDir old;
        writeClub(old.path(), false);

        shown.answer(Answer::Yes);
        QVERIFY(ParadoxImport::importOlderInstallation(data.d1(), old.path()));
        // Without ringen.db, the question does not list it, and the one ring that existed before
        // survives while Speler now holds the three imported fanciers.
        QVERIFY(!shown.shown.at(0).text.contains("ringen.db"));
        Database &db = data.d1().db();
        QCOMPARE(count(db, "Speler"), 3);
        QCOMPARE(count(db, "ringen"), 1); // the ring of before stays
        QCOMPARE(count(db, "ringenint"), 2);
        // Vluchten, which has no file in the folder, is expected at 96 rows after the import.
        QCOMPARE(count(db, "Vluchten"), 96);
    }

    // No answer is scripted. The call must return false before asking anything, and no backup file
    // appears.
    void emptyFolderWritesNothing()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QTemporaryDir old;
        QVERIFY(!ParadoxImport::importOlderInstallation(data.d1(), old.path()));
        QVERIFY(shown.lastText().contains("No table files"));
        QCOMPARE(QDir(data.folder()).entryList({"*before-import*"}).size(), 0);
    }

    // The data still holds the fancier from addOwnData, and no backup was made.
    void declinedWritesNothing()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        addOwnData(data.d1());
        QTemporaryDir old;
        writeClub(old.path());
        shown.answer(Answer::No);
        QVERIFY(!ParadoxImport::importOlderInstallation(data.d1(), old.path()));
        // Answering No shows only the question and no result message.
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(count(data.d1().db(), "Speler"), 1);
        QCOMPARE(QDir(data.folder()).entryList({"*before-import*"}).size(), 0);
    }

    // Damaged and crafted files, made from good ones: every one ends in a
    // refusal naming the file, the data as it was, and this process alive
    // (pxlib runs in the reader process; a loop in the chain of data blocks
    // would keep it busy for ever).
    void damagedFileRefused_data()
    {
        QTest::addColumn<QString>("table"); // the file damaged
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("message");   // 0: any message naming the file
        QTest::addColumn<QStringList>("args"); // after the file's name
        QTest::newRow("header overwritten") << "ringen.db" << "header" << 1450 << QStringList();
        QTest::newRow("records cut off") << "ringen.db" << "truncated" << 1453 << QStringList();
        QTest::newRow("not a table at all") << "ringen.db" << "text" << 1450 << QStringList();
        QTest::newRow("another table's layout") << "ringen.db" << "layout" << 0 << QStringList();
        QTest::newRow("an ID twice") << "ringen.db" << "duplicate" << 0 << QStringList();
        // The licence's 9 bytes read as a long, a date or (overrunning
        // pxlib's buffer on the stack) an 8-byte number.
        QTest::newRow("Licentie typed as a long") << "Speler.DB" << "Licentie=04" << 1454 << QStringList{"Licentie", "9"};
        QTest::newRow("Licentie typed as a date") << "Speler.DB" << "Licentie=02" << 1454 << QStringList{"Licentie", "9"};
        QTest::newRow("Licentie typed as a number") << "Speler.DB" << "Licentie=06" << 1454 << QStringList{"Licentie", "9"};
        QTest::newRow("a reference typed as a time stamp")
            << "Speler.DB" << "MaatschappijID=15" << 1462 << QStringList{"MaatschappijID", "Speler"};
        QTest::newRow("chain pointing to itself") << "ringen.db" << "next 1=1" << 1455 << QStringList{"1"};
        // Block 2's next pointer leads back to block 1, so following the chain would revisit
        // blocks without end.
        QTest::newRow("chain back to block 1") << "ringen.db" << "next 2=1" << 1455 << QStringList{"1"};
        QTest::newRow("chain beyond the file") << "ringen.db" << "next 1=32767" << 1455 << QStringList{"32767"};
        // 3000 is the number of rings the test body writes; the header's patched record count is
        // weighed against it.
        QTest::newRow("no records counted") << "ringen.db" << "count=0" << 1457 << QStringList{"0", "3000"};
        QTest::newRow("more records counted") << "ringen.db" << "count=3001" << 1457 << QStringList{"3001", "3000"};
        QTest::newRow("a block claiming too many records") << "ringen.db" << "size 1=32000" << 1456 << QStringList{"1"};
        QTest::newRow("a field longer than the record") << "Speler.DB" << "width Licentie=10" << 1450 << QStringList();
        QTest::newRow("protected by a password") << "Speler.DB" << "password" << 1452 << QStringList();
    }

    // Each case damages one file of an otherwise good folder. It then checks for a refusal naming
    // that file and for unchanged data and cursors.
    void damagedFileRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, damage);
        QFETCH(int, message);
        QFETCH(QStringList, args);
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        addOwnData(data.d1());
        QTemporaryDir old;
        writeClub(old.path());
        // Enough rings that the file spans several data blocks.
        QList<QVariantList> many;
        // The 3000 rings replace the ringen.db that writeClub wrote, so the chain and count cases
        // have several blocks to work on.
        for (int i = 0; i < 3000; ++i)
            many << QVariantList{i + 1, 11, i, QStringLiteral("BE-10-%1").arg(i, 7, 10, QChar('0')), "", false, QVariant()};
        const QString ringen = QDir(old.path()).filePath("ringen.db");
        ParadoxFixture::write(ringen, Tables::ringen(), many);
        const QString path = QDir(old.path()).filePath(table);
        QFile file(path);
        // The damage text is split on '=' and ' ': "next 1=32767" gives ["next", "1", "32767"],
        // "Licentie=04" gives ["Licentie", "04"] and "count=0" gives ["count", "0"].
        const QStringList change = damage.split(QRegularExpression("[= ]"));
        if (damage == "header") {
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The first 120 bytes are set to 0xff.
            file.write(QByteArray(120, '\xff'));
        } else if (damage == "truncated") {
            QVERIFY(file.resize(file.size() / 2));
        } else if (damage == "text") {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("ID;SpelerID;DBRing\n1;2;BE-98-1234567\n");
        } else if (damage == "duplicate") {
            // Row index 2000 had ID 2001; setting it to 7 repeats the ID of row index 6.
            many[2000][0] = 7;
            ParadoxFixture::write(ringen, Tables::ringen(), many);
        } else if (damage == "layout") {
            QVERIFY(QFile::remove(ringen));
            // The ring table's name now holds a file with Landen's layout and rows.
            ParadoxFixture::write(ringen, Tables::landen(), countries());
        } else if (damage == "password") {
            ParadoxFixture::patch(path, ParadoxFixture::SecondEncryptionAt, 0x5EC2E7, 4);
        } else if (change.first() == "width") {
            const int field = Tables::speler().fieldIndex(change.at(1));
            // Writes one byte, the number after '=', at the byte just after the named field's type
            // byte.
            ParadoxFixture::patch(path, ParadoxFixture::fieldTypeAt(field) + 1, change.last().toUInt(), 1);
        } else if (change.first() == "count") {
            // The header's record count is overwritten as a 4-byte value.
            ParadoxFixture::patch(path, ParadoxFixture::RecordCountAt, change.last().toUInt(), 4);
        } else if (change.first() == "next" || change.first() == "size") {
            const qint64 block = ParadoxFixture::blockAt(path, change.at(1).toInt());
            // blockAt gives the offset of the numbered data block. The next pointer sits at offset
            // 0 and the size field at offset 4, and each is patched as 2 bytes.
            ParadoxFixture::patch(path, block + (change.first() == "next" ? 0 : 4), change.last().toUInt(), 2);
        } else {
            const int field = Tables::speler().fieldIndex(change.first());
            QVERIFY(field >= 0);
            // Any other damage names a Speler field and a new type byte given in hex, so "15" is
            // written as 0x15.
            ParadoxFixture::patch(path, ParadoxFixture::fieldTypeAt(field), change.last().toUInt(nullptr, 16), 1);
        }
        // Closes whichever handle a branch opened, so its writes are on disk before the import
        // reads the folder.
        file.close();

        shown.answer(Answer::Yes);
        QVERIFY(!ParadoxImport::importOlderInstallation(data.d1(), old.path()));
        const QString text = shown.lastText();
        QVERIFY2(text.contains(table), qPrintable(text));
        if (message != 0) {
            // Each successive arg() fills the next remaining placeholder. For "next 1=32767" that
            // means the path first, then "32767".
            QString expected = LangString(message).arg(QDir::toNativeSeparators(path));
            for (const QString &arg : args)
                expected = expected.arg(arg);
            QVERIFY2(text.contains(expected), qPrintable(text + "\nexpected: " + expected));
        }
        // The refusal must end as a message box, not as some other kind of message.
        QCOMPARE(shown.shown.last().kind, ScriptedMessages::Shown::Box);
        Database &db = data.d1().db();
        // All counts stay at what addOwnData left, and the fancier cursor still shows that one
        // row.
        QCOMPARE(count(db, "Speler"), 1);
        QCOMPARE(count(db, "ringen"), 1);
        QCOMPARE(count(db, "Maatschappij"), 1);
        QCOMPARE(data.d1().TSpeler->recordCount(), 1);
    }

    // A reader that hangs (here on a pipe nobody writes to) is ended after
    // its patience; one that dies is a refusal as well. Both name the file.
    void readerThatHangsIsEnded()
    {
        QTemporaryDir old;
        const QString path = QDir(old.path()).filePath("ringen.db");
        // Opening a named pipe with no writer blocks, so the reader never gets past opening
        // ringen.db.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        QElapsedTimer timer;
        timer.start();
        try {
            // A patience of 1500 ms applies. The constructor must throw rather than return, and
            // the 10 s bound on the timer shows the wait was cut short.
            ParadoxReader reader(path, ParadoxReader::Part::Head, 1500);
            QFAIL("a reader that never answers was waited for");
        } catch (const ParadoxError &e) {
            // The expected text holds the native path and "2".
            QCOMPARE(e.text(), LangString(1460).arg(QDir::toNativeSeparators(path), "2"));
        }
        QVERIFY(timer.elapsed() < 10000);
    }

    void readerThatDiesIsARefusal()
    {
        QTemporaryDir old;
        const QString path = QDir(old.path()).filePath("ringen.db");
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        // The reader waits on the pipe until it is killed, as a crash or
        // the kernel's out-of-memory killer would end it (without a core dump).
        std::atomic<bool> killed = false;
        // The thread looks every 50 ms, at most 200 times (about 10 s), for this process's reader
        // children and sends SIGKILL to each. killed is atomic because both threads read it.
        std::thread killer([&] {
            for (int i = 0; i < 200 && !killed; ++i) {
                QThread::msleep(50);
                for (const qint64 pid : readersOfThisProcess())
                    if (::kill(pid_t(pid), SIGKILL) == 0)
                        killed = true;
            }
        });
        try {
            // 60 s of patience is far longer than the killer's 10 s, so only the reader's death
            // can end this wait.
            ParadoxReader reader(path, ParadoxReader::Part::Head, 60000);
            // join runs on both paths, since destroying a joinable std::thread would terminate the
            // test.
            killer.join();
            QFAIL("a reader that died was taken for an answer");
        } catch (const ParadoxError &e) {
            killer.join();
            QVERIFY(killed);
            QCOMPARE(e.text(), LangString(1459).arg(QDir::toNativeSeparators(path)));
        }
    }

    void refusedCommitWritesNothing()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        addOwnData(data.d1());
        // A trigger refuses every insert into ringenint. A server store uses a PL/pgSQL function;
        // the other branch uses SQLite's RAISE(ABORT).
        QSqlQuery trigger(data.d1().db().sql());
        if (data.d1().db().isServer()) {
            QVERIFY(trigger.exec("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$BEGIN RAISE EXCEPTION 'refused by the store'; END$$"));
            QVERIFY(trigger.exec("CREATE TRIGGER refuse BEFORE INSERT ON ringenint FOR EACH ROW EXECUTE FUNCTION refuse()"));
        } else {
            QVERIFY(trigger.exec("CREATE TRIGGER refuse BEFORE INSERT ON ringenint BEGIN SELECT RAISE(ABORT, 'refused by the store'); END"));
        }
        QTemporaryDir old;
        writeClub(old.path());
        shown.answer(Answer::Yes);
        QVERIFY(!ParadoxImport::importOlderInstallation(data.d1(), old.path()));
        // The store's own error text must reach the user. The unchanged counts and cursor show
        // that the fanciers and rings written before the refusal were undone as well.
        QVERIFY2(shown.lastText().contains("refused by the store"), qPrintable(shown.lastText()));
        Database &db = data.d1().db();
        QCOMPARE(count(db, "Speler"), 1);
        QCOMPARE(count(db, "ringen"), 1);
        QCOMPARE(data.d1().TSpeler->recordCount(), 1);
        QCOMPARE(data.d1().TSpeler->text("Naam"), QStringLiteral("Before Import"));
    }

    // The window that shows the import's progress is gone before the result.
    void resultShownAfterTheProgressWindow()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QTemporaryDir old;
        writeClub(old.path());
        shown.answer(Answer::Yes);
        // The progress callback shows the busy window once, on its first call. It is expected to
        // be closed before the result message.
        QVERIFY(ParadoxImport::importOlderInstallation(data.d1(), old.path(), [](qint64, qint64) {
            if (!messages().busyShown())
                messages().showBusy(QStringLiteral("Importing"));
        }));
        QCOMPARE(shown.busyTexts, QStringList{QStringLiteral("Importing")});
        QVERIFY(shown.lastText().startsWith(QStringLiteral("The older data was imported")));
        // The result message must not be shown over the busy window, and the question's default
        // button is No.
        QVERIFY(!shown.shown.last().overBusy);
        QCOMPARE(shown.shown.first().defaultButton, std::optional<Answer>(Answer::No)); // the question
    }

    // The test calls findTables and importTables directly, with no question or backup.
    void progressReachesTheEnd()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QTemporaryDir old;
        QList<QVariantList> many;
        for (int i = 0; i < 5000; ++i)
            many << QVariantList{i + 1, 11, i, QStringLiteral("BE-10-%1").arg(i, 7, 10, QChar('0')), "", false, QVariant()};
        ParadoxFixture::write(QDir(old.path()).filePath("ringen.db"), Tables::ringen(), many);
        QList<qint64> seen;
        const auto found = ParadoxImport::findTables(old.path());
        // Every progress call carries a total of 5000. The checks below want at least two calls,
        // in ascending order, ending exactly at 5000.
        ParadoxImport::importTables(data.d1().db(), found, [&](qint64 done, qint64 total) {
            QCOMPARE(total, 5000);
            seen << done;
        });
        QVERIFY(seen.size() >= 2);
        QCOMPARE(seen.last(), 5000);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(count(data.d1().db(), "ringen"), 5000);
    }
};

// A test main that creates no GUI application.
QTEST_GUILESS_MAIN(TestParadoxImport)
#include "tst_paradox_import.moc"
