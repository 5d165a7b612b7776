// What the store answers the same way on SQLite and on a database server:
// the tables and indexes it makes, the numbers of new records, a column
// filled by the program's own rule, and the copy of every record between
// stores. Run on both engines.
#include "common/ScriptedMessages.h"
#include "common/TestStore.h"
#include "data/FieldValues.h"
#include "data/InitialData.h"
#include "data/StoreCopy.h"
#include "data/Tables.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Every record of a table, in ID order, as the store keeps the values.
QList<RecordValues> records(Database &db, const TableDef &table)
{
    QStringList columns;
    for (const FieldDef &f : table.fields)
        columns << quoted(f.name);
    QSqlQuery q = db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY \"ID\"").arg(columns.join(','), quoted(table.name)));
    db.exec(q);
    QList<RecordValues> all;
    while (q.next()) {
        RecordValues r;
        for (int i = 0; i < table.fields.size(); ++i)
            r << FieldValues::fromStored(table.fields.at(i).type, q.value(i));
        all << r;
    }
    return all;
}

qint64 insertRing(Database &db, const QString &dbRing)
{
    QSqlQuery q = db.prepare(Database::insertReturningId(
        QStringLiteral("INSERT INTO \"ringen\" (\"SpelerID\", \"DBRing\", \"Geslacht\") VALUES (1, ?, ?)")));
    q.addBindValue(dbRing);
    q.addBindValue(true);
    db.exec(q);
    return q.next() ? q.value(0).toLongLong() : -1;
}
} // namespace

class TestStoreEngines : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<ScriptedMessages> shown;
    std::unique_ptr<Database> db;

private slots:
    void init()
    {
        shown = std::make_unique<ScriptedMessages>();
        db = std::make_unique<Database>(TestStore::freshStore(dir.filePath(QStringLiteral("store.sqlite"))));
        QVERIFY2(db->isOpen(), qPrintable(db->errorText()));
        InitialData::create(*db);
    }
    void cleanup()
    {
        db.reset();
        shown.reset();
    }

    void theTenTablesWithEveryField()
    {
        QCOMPARE(db->isServer(), TestStore::onServer());
        for (const TableDef *t : Tables::all()) {
            QVERIFY2(db->hasTable(t->name.toUpper()), qPrintable(t->name));
            QStringList expected;
            for (const FieldDef &f : t->fields)
                expected << f.name;
            QCOMPARE(db->columns(t->name), expected);
            for (const IndexDef &ix : t->indexes)
                QVERIFY2(db->hasIndex(t->name, ix.name), qPrintable(t->name + QLatin1Char('.') + ix.name));
        }
        QVERIFY(!db->hasIndex(Tables::ringen().name, QStringLiteral("NoSuchIndex")));
    }

    // The ring upgrade's own statements name the table by its file and the
    // fields bare; both engines take them.
    void schemaStatementsOfTheRingUpgrade()
    {
        db->execStatement(QStringLiteral("DROP INDEX %1").arg(quoted(Database::sqlIndexName("ringen", "OpRingSort"))));
        QVERIFY(!db->hasIndex(QStringLiteral("ringen"), QStringLiteral("OpRingSort")));
        db->execStatement(QStringLiteral("Create Index OpRingSort  ON \"ringen.db\" (SpelerID,ringsort);"));
        QVERIFY(db->hasIndex(QStringLiteral("ringen"), QStringLiteral("OpRingSort")));
        db->execStatement(QStringLiteral("ALTER TABLE \"Landen.db\" ADD extra CHAR(30)"));
        QVERIFY(db->columns(QStringLiteral("Landen")).contains(QStringLiteral("extra")));
        // Kept as written, without the blanks a fixed-width field would add.
        db->execStatement(QStringLiteral("UPDATE \"Landen\" SET extra = 'ab' WHERE \"ID\" = 1"));
        QSqlQuery q = db->prepare(QStringLiteral("SELECT extra FROM \"Landen\" WHERE \"ID\" = 1"));
        db->exec(q);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ab"));
    }

    // New records are numbered after every record written with its own ID
    // and after every number reserved.
    void numbersOfNewRecords()
    {
        QCOMPARE(insertRing(*db, QStringLiteral("BE-1")), 1);
        QCOMPARE(db->lastIssuedId(QStringLiteral("ringen")), 1);
        QSqlQuery own = db->prepare(QStringLiteral("INSERT INTO \"ringen\" (\"ID\", \"DBRing\") VALUES (40, 'BE-40')"));
        db->exec(own);
        db->idsFollowRecords(QStringLiteral("ringen"));
        QCOMPARE(insertRing(*db, QStringLiteral("BE-41")), 41);
        db->reserveIds(QStringLiteral("ringen"), 100);
        db->reserveIds(QStringLiteral("ringen"), 50); // never back
        QCOMPARE(insertRing(*db, QStringLiteral("BE-101")), 101);
        QCOMPARE(db->lastIssuedId(QStringLiteral("ringen")), 101);
        // The fresh installation's own records came before: the next club is 2.
        QCOMPARE(db->lastIssuedId(QStringLiteral("Maatschappij")), 1);
    }

    void everyRecordComputedByTheProgram()
    {
        // What an array of texts would take for its own punctuation.
        const QStringList rings{QStringLiteral("BE-98-1"), QStringLiteral("q\"uote\\"), QStringLiteral("a, {b}"),
                                QString(), QStringLiteral("NULL"), QStringLiteral("Ünï ő")};
        for (const QString &r : rings)
            insertRing(*db, r);
        db->computeEveryRecord(QStringLiteral("ringen"), QStringLiteral("ringsort"), QStringLiteral("DBRing"),
                               [](const QString &ring) { return QStringLiteral("<%1>").arg(ring); },
                               QStringLiteral("\"Volgnr\" = -1"));
        QStringList keys;
        for (const RecordValues &r : records(*db, Tables::ringen())) {
            keys << r.at(Tables::ringen().fieldIndex(QStringLiteral("ringsort"))).toString();
            QCOMPARE(r.at(Tables::ringen().fieldIndex(QStringLiteral("Volgnr"))).toDouble(), -1.0);
        }
        QStringList expected;
        for (const QString &r : rings)
            expected << QStringLiteral("<%1>").arg(r);
        QCOMPARE(keys, expected);
    }

    // Every record of every table, with its ID, its yes/no values and its
    // dates, makes the trip into an SQLite snapshot and back into an empty
    // store of this engine unchanged; new records are numbered on.
    void everyRecordCopiedBetweenStores()
    {
        insertRing(*db, QStringLiteral("BE-98-1234567"));
        QSqlQuery log = db->prepare(QStringLiteral("INSERT INTO \"logboek\" (\"Pincode\", \"Datum\") VALUES (?, ?)"));
        log.addBindValue(QStringLiteral("123456"));
        log.addBindValue(QDate(2026, 12, 13));
        db->exec(log);

        const QString snapshot = dir.filePath(QStringLiteral("snapshot.sqlite"));
        QFile::remove(snapshot);
        QString error;
        QVERIFY2(StoreCopy::snapshotInto(db->location(), snapshot, &error), qPrintable(error));

        Database copy(TestStore::freshStore(dir.filePath(QStringLiteral("copy.sqlite"))));
        Database fromSnapshot(snapshot);
        {
            Transaction t(copy);
            StoreCopy::createTables(copy);
            StoreCopy::copyRecords(fromSnapshot, copy);
            t.commit();
        }
        for (const TableDef *t : Tables::all()) {
            const auto original = records(*db, *t);
            QCOMPARE(records(fromSnapshot, *t), original);
            QCOMPARE(records(copy, *t), original);
        }
        QCOMPARE(records(copy, Tables::logboek()).first().at(2).toDate(), QDate(2026, 12, 13));
        QCOMPARE(insertRing(copy, QStringLiteral("BE-2")), insertRing(*db, QStringLiteral("BE-2")));
        QCOMPARE(StoreCopy::countRecords(copy), StoreCopy::countRecords(*db));
    }
};

QTEST_GUILESS_MAIN(TestStoreEngines)
#include "tst_store_engines.moc"
