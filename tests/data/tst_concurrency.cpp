// Two copies of the program (two PCs) editing one club's data at once, each
// with its own connection to the one database: no copy loses the other's
// work, a copy sees the other's saves, and a reader never sees half of a
// series written in one transaction.
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "common/TestStore.h"
#include "data/Cursor.h"
#include "data/Tables.h"
#include "rings/RingGeneration.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
const QString Name = QStringLiteral("Naam"), Town = QStringLiteral("Gemeente"), Phone = QStringLiteral("Tel1");

// Appends a record with these values and posts it.
void add(Cursor &c, const QVariantMap &values)
{
    QVERIFY(c.append());
    for (auto it = values.begin(); it != values.end(); ++it)
        c.setValue(it.key(), it.value());
    QVERIFY(c.post());
}

QStringList names(const Cursor &c)
{
    QStringList n;
    for (int r = 0; r < c.rowCount(); ++r)
        n << c.valueAt(r, Name).toString();
    return n;
}

// One copy of the program: its connection, the fanciers by name and the
// rings of the current fancier.
struct Copy {
    std::unique_ptr<Database> db;
    std::unique_ptr<Cursor> fanciers, rings;

    explicit Copy(std::unique_ptr<Database> database) : db(std::move(database))
    {
        fanciers = std::make_unique<Cursor>(*db, Tables::speler(), QStringLiteral("fanciers"));
        rings = std::make_unique<Cursor>(*db, Tables::ringen(), QStringLiteral("rings"));
        fanciers->setIndexName(QStringLiteral("OpNaam"));
        rings->setMaster(fanciers.get(), QStringLiteral("SpelerID"));
        fanciers->open();
        rings->open();
    }
};

// The message of a save refused because the other copy changed the fields.
QString conflictText(const QString &table, const QStringList &fields)
{
    return QStringList{LangString(1652).arg(table), fields.join(QLatin1Char('\n')), LangString(1654)}.join(
        QLatin1Char('\n'));
}

// What a save or an edit answers: the refusal, empty when none.
template <typename F>
QString refusal(F &&operation)
{
    try {
        operation();
    } catch (const StoreError &e) {
        return e.text();
    }
    return QString();
}
} // namespace

class TestConcurrency : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<Copy> a, b;

    static const TableDef &tableNamed(const QString &name)
    {
        for (const TableDef *t : Tables::all())
            if (t->name == name)
                return *t;
        qFatal("no table %s", qPrintable(name));
    }

    // The value stored now, read on a connection of its own.
    QVariant stored(const QString &table, const QString &field, const QVariant &id)
    {
        Database reader(a->db->location());
        QSqlQuery q(reader.sql());
        q.prepare(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"ID\" = ?").arg(field, table));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            return QStringLiteral("<no record>");
        const TableDef &def = tableNamed(table);
        return FieldValues::fromStored(def.field(def.fieldIndex(field)).type, q.value(0));
    }
    QVariant storedFancier(const QString &field, const QVariant &id) { return stored(QStringLiteral("Speler"), field, id); }

private slots:
    // Both copies on the same club of three fanciers, standing on Anna.
    void init()
    {
        b.reset();
        a.reset();
        auto db = std::make_unique<Database>(TestStore::freshStore(dir.filePath(QStringLiteral("club.sqlite"))));
        QVERIFY(db->isOpen());
        for (const TableDef *t : Tables::all())
            db->createTable(*t);
        a = std::make_unique<Copy>(std::move(db));
        b = std::make_unique<Copy>(TestStore::secondConnection(*a->db));
        for (const char *n : {"Anna", "Bert", "Cor"})
            add(*a->fanciers, {{Name, n}, {Town, "Aalst"}});
        b->fanciers->refresh();
        a->fanciers->first();
        b->fanciers->first();
        QCOMPARE(names(*b->fanciers), (QStringList{"Anna", "Bert", "Cor"}));
    }

    void cleanup()
    {
        b.reset();
        a.reset();
    }

    void differentFieldsAreBothKept()
    {
        Cursor &x = *a->fanciers, &y = *b->fanciers;
        QVERIFY(x.edit());
        QVERIFY(y.edit());
        x.setValue(Town, QStringLiteral("Gent"));
        y.setValue(Phone, QStringLiteral("0123"));
        QVERIFY(x.post());
        QVERIFY(y.post());
        QCOMPARE(y.text(Town), QStringLiteral("Gent")); // the save answers the other copy's work too
        QCOMPARE(storedFancier(Town, x.id()).toString(), QStringLiteral("Gent"));
        QCOMPARE(storedFancier(Phone, x.id()).toString(), QStringLiteral("0123"));
    }

    // Every kind of field: the second save of one field is refused with the
    // value now stored and the user's, and a second save writes it over.
    void sameFieldIsRefusedThenOverwritten_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("theirs");
        QTest::addColumn<QVariant>("mine");
        QTest::addColumn<QString>("theirsShown");
        QTest::addColumn<QString>("mineShown");
        QTest::newRow("text") << "Speler" << "Naam" << QVariant("Anna") << QVariant("Anna Peeters")
                              << QVariant("Anna Claes") << "Anna Peeters" << "Anna Claes";
        QTest::newRow("number") << "Speler" << "LandID" << QVariant(1.0) << QVariant(3.0) << QVariant(4.5) << "3"
                                << "4.5";
        QTest::newRow("memo") << "Speler" << "Opmerking" << QVariant("pays in May") << QVariant("paid")
                              << QVariant("pays in June") << "paid" << "pays in June";
        QTest::newRow("yes/no, empty before") << "ringen" << "Geslacht" << QVariant() << QVariant(true)
                                              << QVariant(false) << LangString(1655) << LangString(1656);
        const QDate may(2024, 5, 1), june(2024, 6, 1), july(2024, 7, 1);
        QTest::newRow("date") << "logboek" << "Datum" << QVariant(may) << QVariant(june) << QVariant(july)
                              << QLocale().toString(june, QLocale::ShortFormat)
                              << QLocale().toString(july, QLocale::ShortFormat);
    }

    void sameFieldIsRefusedThenOverwritten()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, first);
        QFETCH(QVariant, theirs);
        QFETCH(QVariant, mine);
        QFETCH(QString, theirsShown);
        QFETCH(QString, mineShown);
        const TableDef &def = tableNamed(table);
        Cursor x(*a->db, def, QStringLiteral("x")), y(*b->db, def, QStringLiteral("y"));
        x.open();
        add(x, {{field, first}});
        y.open();
        QVERIFY(y.locate(QStringLiteral("ID"), x.id()));
        QVERIFY(x.edit());
        QVERIFY(y.edit());
        x.setValue(field, theirs);
        QVERIFY(x.post()); // no false alarm: the stored value compares equal to the one read
        y.setValue(field, mine);
        QCOMPARE(refusal([&] { y.post(); }),
                 conflictText(table, {LangString(1653).arg(field, theirsShown, mineShown)}));
        QCOMPARE(y.state(), Cursor::State::Edit);
        QCOMPARE(y.value(field), mine);
        QCOMPARE(stored(table, field, x.id()), theirs);
        QVERIFY(y.post()); // deliberately, over the other copy's value
        QCOMPARE(y.value(field), mine);
        QCOMPARE(stored(table, field, x.id()), mine);
    }

    // After the refusal the screen shows the other copy's work in the fields
    // the user left alone, and the second save does not undo it.
    void refusalShowsTheOtherCopysWork()
    {
        Cursor &x = *a->fanciers, &y = *b->fanciers;
        QVERIFY(x.edit());
        QVERIFY(y.edit());
        x.setValue(Name, QStringLiteral("Anna P"));
        x.setValue(Town, QStringLiteral("Gent"));
        QVERIFY(x.post());
        y.setValue(Name, QStringLiteral("Anna C"));
        y.setValue(Phone, QStringLiteral("0123"));
        QCOMPARE(refusal([&] { y.post(); }),
                 conflictText(QStringLiteral("Speler"), {LangString(1653).arg(Name, "Anna P", "Anna C")}));
        QCOMPARE(y.text(Town), QStringLiteral("Gent"));
        QCOMPARE(y.text(Name), QStringLiteral("Anna C"));
        QCOMPARE(y.text(Phone), QStringLiteral("0123"));
        QCOMPARE(y.valueAt(y.currentRow(), Town).toString(), QStringLiteral("Gent")); // the row shown too
        QCOMPARE(storedFancier(Phone, x.id()).toString(), QString()); // nothing of the refused save
        QVERIFY(y.post());
        QCOMPARE(storedFancier(Name, x.id()).toString(), QStringLiteral("Anna C"));
        QCOMPARE(storedFancier(Town, x.id()).toString(), QStringLiteral("Gent"));
        QCOMPARE(storedFancier(Phone, x.id()).toString(), QStringLiteral("0123"));
    }

    // Both typed the same: nobody's work is lost, so the save goes through.
    void sameValueTypedByBothIsSaved()
    {
        Cursor &x = *a->fanciers, &y = *b->fanciers;
        QVERIFY(x.edit());
        QVERIFY(y.edit());
        x.setValue(Town, QStringLiteral("Gent"));
        QVERIFY(x.post());
        y.setValue(Town, QStringLiteral("Gent"));
        y.setValue(Phone, QStringLiteral("0123"));
        QVERIFY(y.post());
        QCOMPARE(y.state(), Cursor::State::Browse);
        QCOMPARE(storedFancier(Phone, x.id()).toString(), QStringLiteral("0123"));
    }

    void deletedWhileEditing()
    {
        Cursor &x = *a->fanciers, &y = *b->fanciers;
        QVERIFY(x.edit());
        x.setValue(Town, QStringLiteral("Gent"));
        QVERIFY(y.remove()); // Anna
        const QString deleted = LangString(1650).arg(QStringLiteral("Speler"));
        QCOMPARE(refusal([&] { x.post(); }), deleted + QLatin1Char('\n') + LangString(1651));
        QCOMPARE(x.state(), Cursor::State::Edit); // what was typed stays on screen
        QCOMPARE(x.text(Town), QStringLiteral("Gent"));
        QCOMPARE(storedFancier(Town, x.id()).toString(), QStringLiteral("<no record>"));
        x.cancel();
        QCOMPARE(names(x), (QStringList{"Bert", "Cor"}));
        QCOMPARE(x.text(Name), QStringLiteral("Bert"));
    }

    // A record the other copy deleted stays in the list until it is read
    // again; editing it is refused.
    void editOfARecordDeletedMeanwhileIsRefused()
    {
        Cursor &x = *a->fanciers, &y = *b->fanciers;
        QVERIFY(y.remove()); // Anna, on which x stands
        QCOMPARE(refusal([&] { x.edit(); }), LangString(1650).arg(QStringLiteral("Speler")));
        QCOMPARE(x.state(), Cursor::State::Browse);
        x.refresh();
        QCOMPARE(names(x), (QStringList{"Bert", "Cor"}));
    }

    void moveShowsTheOtherCopysSave()
    {
        Cursor &x = *a->fanciers, &y = *b->fanciers;
        QVERIFY(y.locate(Name, QStringLiteral("Bert")));
        QVERIFY(y.edit());
        y.setValue(Town, QStringLiteral("Gent"));
        QVERIFY(y.post());
        x.next();
        QCOMPARE(x.text(Name), QStringLiteral("Bert"));
        QCOMPARE(x.text(Town), QStringLiteral("Gent"));
    }

    void editStartsFromTheStoredRecord()
    {
        Cursor &x = *a->fanciers, &y = *b->fanciers;
        QVERIFY(y.edit());
        y.setValue(Town, QStringLiteral("Gent"));
        QVERIFY(y.post());
        QVERIFY(x.edit()); // x has not moved since it read Anna
        QCOMPARE(x.text(Town), QStringLiteral("Gent"));
        x.setValue(Town, QStringLiteral("Zele")); // over what the user saw: no refusal
        QVERIFY(x.post());
        QCOMPARE(storedFancier(Town, x.id()).toString(), QStringLiteral("Zele"));
    }

    // One copy writes a ring series in one transaction while the other reads
    // the fancier's rings after every ring: it sees the rings as they were
    // until the commit, and then the whole series.
    void readerSeesNoneOrAllOfASeries_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<int>("refuseAt"); // the ring whose save a rule refuses; 0: none
        QTest::newRow("new series") << 0 << false << 0;
        QTest::newRow("series over the rings there") << 2 << true << 0;
        QTest::newRow("series refused halfway") << 2 << false << 6;
    }

    void readerSeesNoneOrAllOfASeries()
    {
        QFETCH(int, before);
        QFETCH(bool, overwrite);
        QFETCH(int, refuseAt);
        ScriptedMessages messages;
        for (int i = 1; i <= before; ++i)
            add(*a->rings, {{"DBRing", QStringLiteral("NL-23-000000%1").arg(i)}});
        b->rings->refresh();
        QCOMPARE(b->rings->recordCount(), before);
        QList<int> seen;
        int posts = 0;
        a->rings->beforePost = [&](Cursor &) {
            if (++posts == refuseAt)
                throw SilentAbort();
        };
        a->rings->afterPost = [&](Cursor &) {
            b->rings->refresh();
            seen << b->rings->recordCount();
        };
        RingSeries series{QStringLiteral("BE"), QStringLiteral("24"), QStringLiteral("0000001"),
                          QStringLiteral("0000010"), overwrite};
        const bool written = refuseAt == 0;
        QCOMPARE(generateRings(*a->rings, series, 0), written);
        QCOMPARE(seen.size(), written ? 10 : refuseAt - 1);
        QCOMPARE(seen, QList<int>(seen.size(), before));
        b->rings->refresh();
        const int after = written ? (overwrite ? 10 : before + 10) : before;
        QCOMPARE(b->rings->recordCount(), after);
        QCOMPARE(a->rings->recordCount(), after);
    }
};

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
