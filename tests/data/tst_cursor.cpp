// The table store's cursor semantics on a small table of its own.
#include "ClubsAndPeople.h"
#include "common/ScriptedMessages.h"
#include "data/CursorModel.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace ClubsAndPeople;

// Each test slot works on the inherited Store members db, clubs and people, rebuilt by init before
// every test. At the start there are two clubs, North current, and no people.
class TestCursor : public QObject, private ClubsAndPeople::Store {
    Q_OBJECT

    // Every transaction that adds a person fails at its commit: a
    // constraint trigger deferred to the commit raises.
    void refuseCommitsOnServer()
    {
        QSqlQuery q(db->sql());
        QVERIFY2(q.exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                       "$$BEGIN RAISE EXCEPTION 'refused at commit'; END$$")),
                 qPrintable(q.lastError().text()));
        // DEFERRABLE INITIALLY DEFERRED runs the trigger at commit rather than at the insert. The
        // post inside the transaction succeeds, and only the commit raises.
        QVERIFY2(q.exec(QStringLiteral("CREATE CONSTRAINT TRIGGER refuse_commit AFTER INSERT ON person "
                                       "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse()")),
                 qPrintable(q.lastError().text()));
    }

private slots:
    void init()
    {
        // QVERIFY returns only from create, not from init, so the failure must be checked here
        // before adding clubs to a store that may not exist.
        create();
        if (QTest::currentTestFailed())
            return;
        addTwoClubs();
    }

    void statesAndRecordNumber()
    {
        QCOMPARE(people->state(), Cursor::State::Browse);
        // North has no people yet, so no record is current and the number is -1; record numbers
        // start at 1.
        QCOMPARE(people->recordNo(), -1);
        QVERIFY(people->append());
        QCOMPARE(people->state(), Cursor::State::Insert);
        QCOMPARE(people->recordNo(), -1);
        // The pending insert is not counted and has no number until it is posted.
        QCOMPARE(people->recordCount(), 0);
        people->setValue(QStringLiteral("Naam"), QStringLiteral("bert"));
        QVERIFY(people->post());
        QCOMPARE(people->state(), Cursor::State::Browse);
        QCOMPARE(people->recordNo(), 1);
        QVERIFY(people->id() > 0);
        QVERIFY(people->edit());
        QCOMPARE(people->state(), Cursor::State::Edit);
        QCOMPARE(people->recordNo(), 1);
        people->cancel();
        QCOMPARE(people->state(), Cursor::State::Browse);
    }

    void setValueOutsideEditIsRefused()
    {
        add(*people, {{"Naam", "x"}});
        // Values change only in Edit or Insert state. Even then the autoincrement ID is refused.
        QVERIFY_THROWS_EXCEPTION(StoreError, people->setValue(QStringLiteral("Naam"), QStringLiteral("y")));
        QVERIFY(people->edit());
        QVERIFY_THROWS_EXCEPTION(StoreError, people->setValue(QStringLiteral("ID"), 5));
    }

    void textsAreCutToTheirWidth()
    {
        // Naam is 10 wide, so the 16 letters are cut to the first ten. The cut holds in the cursor
        // and, after refresh, in what was stored.
        add(*people, {{"Naam", "ABCDEFGHIJKLMNOP"}});
        QCOMPARE(people->text(QStringLiteral("Naam")), QStringLiteral("ABCDEFGHIJ"));
        people->refresh();
        QCOMPARE(people->text(QStringLiteral("Naam")), QStringLiteral("ABCDEFGHIJ"));
    }

    void cancelRestoresTheStoredValues()
    {
        add(*people, {{"Naam", "anna"}});
        QVERIFY(people->edit());
        people->setValue(QStringLiteral("Naam"), QStringLiteral("zed"));
        // Before the post, the row shown already carries the typed value; cancel must bring back
        // the stored one.
        QCOMPARE(people->valueAt(0, QStringLiteral("Naam")).toString(), QStringLiteral("zed"));
        people->cancel();
        QCOMPARE(people->text(QStringLiteral("Naam")), QStringLiteral("anna"));
        people->refresh();
        QCOMPARE(people->text(QStringLiteral("Naam")), QStringLiteral("anna"));
    }

    void cancelledInsertLeavesNothing()
    {
        add(*people, {{"Naam", "anna"}});
        QVERIFY(people->append());
        people->setValue(QStringLiteral("Naam"), QStringLiteral("new"));
        people->cancel();
        QCOMPARE(names(*people), QStringList{"anna"});
        QCOMPARE(people->text(QStringLiteral("Naam")), QStringLiteral("anna"));
    }

    void unmodifiedNewRecordDisappearsOnMove()
    {
        add(*people, {{"Naam", "anna"}});
        QVERIFY(people->append());
        // Moving off a new record with nothing typed drops it; with something typed, the move
        // posts it.
        people->first(); // nothing typed: the new record is dropped
        QCOMPARE(people->recordCount(), 1);
        QVERIFY(people->append());
        people->setValue(QStringLiteral("Naam"), QStringLiteral("bob"));
        people->first(); // typed: the new record is saved
        QCOMPARE(names(*people), (QStringList{"anna", "bob"}));
    }

    void orderIgnoresCaseAndFollowsTheIndex()
    {
        for (const char *n : {"delta", "Alpha", "charlie", "Bravo"})
            add(*people, {{"Naam", n}, {"Town", QString(QChar(n[0])).toUpper() == "A" ? "Zeist" : "Aalst"}});
        QCOMPARE(names(*people), (QStringList{"Alpha", "Bravo", "charlie", "delta"}));
        people->setIndexName(QStringLiteral("ByTown"));
        // ByTown sorts on Town, then Naam: the three Aalst names in order, then Alpha for Zeist.
        QCOMPARE(names(*people), (QStringList{"Bravo", "charlie", "delta", "Alpha"}));
        people->setIndexFields({});
        // With no index fields the order is by ID, which is the order of adding.
        QCOMPARE(names(*people), (QStringList{"delta", "Alpha", "charlie", "Bravo"})); // primary: ID
        QVERIFY_THROWS_EXCEPTION(StoreError, people->setIndexName(QStringLiteral("NoSuchIndex")));
    }

    void savedRecordMovesToItsPlace()
    {
        // The cursor ends on "b", the first; renaming it to "e" must move it between d and f, and
        // the cursor goes along to record 2.
        for (const char *n : {"b", "d", "f"})
            add(*people, {{"Naam", n}});
        people->first();
        QVERIFY(people->edit());
        people->setValue(QStringLiteral("Naam"), QStringLiteral("e"));
        QVERIFY(people->post());
        QCOMPARE(names(*people), (QStringList{"d", "e", "f"}));
        QCOMPARE(people->text(QStringLiteral("Naam")), QStringLiteral("e"));
        QCOMPARE(people->recordNo(), 2);
    }

    void walkWithFirstNextEof()
    {
        for (const char *n : {"a", "b", "c"})
            add(*people, {{"Naam", n}});
        QStringList seen;
        // eof turns true on a next from the last record, which is not left: the count of 3 shows
        // the cursor still there.
        for (people->first(); !people->eof(); people->next())
            seen << people->text(QStringLiteral("Naam"));
        QCOMPARE(seen, (QStringList{"a", "b", "c"}));
        QCOMPARE(people->recordNo(), 3); // stays on the last record
    }

    void locate_data()
    {
        QTest::addColumn<QString>("key");
        // The options column holds LocateOption flags as an int; an empty found means no match is
        // expected.
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << "Jansen" << 0 << "Jansen";
        QTest::newRow("exact is case-sensitive") << "jansen" << 0 << "";
        QTest::newRow("exact case-insensitive") << "jansen" << int(LocateOption::CaseInsensitive) << "Jansen";
        QTest::newRow("partial") << "Jan" << int(LocateOption::PartialKey) << "Jansen";
        QTest::newRow("partial case-insensitive")
            << "jaz" << int(LocateOption::PartialKey | LocateOption::CaseInsensitive) << "Jazzman";
        QTest::newRow("partial not found") << "Q" << int(LocateOption::PartialKey) << "";
        // An empty partial key matches every name, so the first in index order is found.
        QTest::newRow("empty partial finds the first") << "" << int(LocateOption::PartialKey) << "Aerts";
    }
    void locate()
    {
        QFETCH(QString, key);
        QFETCH(int, options);
        QFETCH(QString, found);
        for (const char *n : {"Aerts", "Jansen", "Jazzman", "Peeters"})
            add(*people, {{"Naam", n}});
        // Starting on the last record lets a failed locate be seen leaving the cursor where it
        // was.
        people->last();
        const bool ok = people->locate(QStringLiteral("Naam"), key, LocateOptions(options));
        QCOMPARE(ok, !found.isEmpty());
        QCOMPARE(people->text(QStringLiteral("Naam")), found.isEmpty() ? QStringLiteral("Peeters") : found);
    }

    void locateBySeveralFields()
    {
        add(*people, {{"Naam", "A"}, {"Town", "Gent"}});
        add(*people, {{"Naam", "A"}, {"Town", "Lier"}});
        // Both people are named A, so only the second field, Town, can pick Lier.
        QVERIFY(people->locate({QStringLiteral("Naam"), QStringLiteral("Town")}, {QStringLiteral("A"), QStringLiteral("Lier")}));
        QCOMPARE(people->text(QStringLiteral("Town")), QStringLiteral("Lier"));
        // Club IDs start at 1 in the fresh store, so ID 2 is South, the second club added.
        QVERIFY(clubs->locate(QStringLiteral("ID"), 2));
        QCOMPARE(clubs->text(QStringLiteral("Naam")), QStringLiteral("South"));
    }

    void childFollowsItsParent()
    {
        add(*people, {{"Naam", "north1"}});
        // Under South the people cursor shows none of North's people.
        clubs->next();
        QCOMPARE(people->recordCount(), 0);
        QVERIFY(people->append()); // a new child takes the parent's ID
        QCOMPARE(people->integer(QStringLiteral("ClubID")), clubs->id());
        people->setValue(QStringLiteral("Naam"), QStringLiteral("south1"));
        QVERIFY(people->post());
        clubs->first();
        QCOMPARE(names(*people), QStringList{"north1"});
        clubs->next();
        QCOMPARE(names(*people), QStringList{"south1"});
    }

    void parentMovePostsThePendingChild()
    {
        // The pending record belongs to North; moving the parent posts it instead of dropping it.
        QVERIFY(people->append());
        people->setValue(QStringLiteral("Naam"), QStringLiteral("pending"));
        clubs->next();
        QCOMPARE(people->state(), Cursor::State::Browse);
        clubs->first();
        QCOMPARE(names(*people), QStringList{"pending"});
    }

    void deleteLeavesChildrenInPlace()
    {
        add(*people, {{"Naam", "kept"}});
        // Removing the club does not remove its person. A cursor with no master still counts that
        // person.
        QVERIFY(clubs->remove());
        QCOMPARE(clubs->recordCount(), 1);
        Cursor all(*db, People, QStringLiteral("all"));
        all.open();
        QCOMPARE(all.recordCount(), 1);
    }

    void filterOnId()
    {
        add(*people, {{"Naam", "a"}});
        add(*people, {{"Naam", "b"}});
        const int idB = people->id();
        people->setFilter(QStringLiteral("ID = %1").arg(idB));
        QCOMPARE(names(*people), QStringList{"b"});
        people->setFilter(QString());
        QCOMPARE(people->recordCount(), 2);
        // A filter on ID is accepted; a filter on another field throws.
        QVERIFY_THROWS_EXCEPTION(StoreError, people->setFilter(QStringLiteral("Naam = 'a'")));
    }

    void hooksRunInOrder()
    {
        QStringList log;
        people->beforeInsert = [&](Cursor &) { log << "beforeInsert"; };
        people->onNewRecord = [&](Cursor &c) {
            log << "onNewRecord";
            // A value set in onNewRecord is a default. The record stays unmodified, so a move
            // without typing would still drop it.
            c.setValue(QStringLiteral("Town"), QStringLiteral("Gent"));
        };
        people->afterInsert = [&](Cursor &) { log << "afterInsert"; };
        people->beforeEdit = [&](Cursor &) { log << "beforeEdit"; };
        people->beforePost = [&](Cursor &) { log << "beforePost"; };
        people->afterPost = [&](Cursor &) { log << "afterPost"; };
        people->beforeDelete = [&](Cursor &) { log << "beforeDelete"; };
        QVERIFY(people->append());
        QVERIFY(!people->isModified()); // defaults alone do not make a record modified
        QCOMPARE(people->text(QStringLiteral("Town")), QStringLiteral("Gent"));
        people->setValue(QStringLiteral("Naam"), QStringLiteral("x"));
        QVERIFY(people->post());
        QVERIFY(people->edit());
        QVERIFY(people->post());
        QVERIFY(people->remove());
        // The edit that follows has no insert hooks, only beforeEdit, beforePost and afterPost.
        QCOMPARE(log, (QStringList{"beforeInsert", "onNewRecord", "afterInsert", "beforePost", "afterPost",
                                   "beforeEdit", "beforePost", "afterPost", "beforeDelete"}));
    }

    void silentAbortKeepsTheUsersValues()
    {
        add(*people, {{"Naam", "a"}});
        people->beforePost = [](Cursor &c) {
            if (c.text(QStringLiteral("Naam")) == QLatin1String("refused"))
                throw SilentAbort();
        };
        QVERIFY(people->edit());
        people->setValue(QStringLiteral("Naam"), QStringLiteral("refused"));
        // SilentAbort makes post return false without a message. The cursor stays in Edit with the
        // user's value, and the stored record keeps "a".
        QVERIFY(!people->post());
        QCOMPARE(people->state(), Cursor::State::Edit);
        QCOMPARE(people->text(QStringLiteral("Naam")), QStringLiteral("refused"));
        Cursor check(*db, People, QStringLiteral("check"));
        check.open();
        QCOMPARE(check.text(QStringLiteral("Naam")), QStringLiteral("a"));
        people->beforeDelete = [](Cursor &) { throw SilentAbort(); };
        people->cancel();
        // The same abort in beforeDelete makes remove return false and keeps the record.
        QVERIFY(!people->remove());
        QCOMPARE(people->recordCount(), 1);
    }

    void calculatedFields()
    {
        people->addCalculatedField(QStringLiteral("Pos"), [](const Cursor &c, int row) {
            const int no = c.recordNoAt(row);
            // The pending insert has no record number (it is -1), so no > 0 turns it into a null
            // value.
            return no > 0 ? QVariant(no) : QVariant();
        });
        add(*people, {{"Naam", "a"}});
        add(*people, {{"Naam", "b"}});
        QCOMPARE(people->value(QStringLiteral("Pos")).toInt(), 2);
        QVERIFY(people->append());
        QVERIFY(people->value(QStringLiteral("Pos")).isNull());
    }

    void transactionRollbackRereadsCursors()
    {
        add(*people, {{"Naam", "before"}});
        {
            Transaction t(*db);
            // The count inside the transaction includes the uncommitted insert.
            add(*people, {{"Naam", "inside"}});
            QCOMPARE(people->recordCount(), 2);
        } // not committed
        // Leaving the block without commit rolls back. The cursor is read again without a refresh,
        // so "inside" is gone.
        QCOMPARE(names(*people), QStringList{"before"});
        {
            Transaction t(*db);
            add(*people, {{"Naam", "kept"}});
            t.commit();
        }
        people->refresh();
        QCOMPARE(names(*people), (QStringList{"before", "kept"}));
    }

    // A commit the database refuses (another program reads the file; on a
    // server, a check deferred to the commit) undoes the posts; the cursors
    // must not go on showing them.
    void refusedCommitRereadsCursors()
    {
        add(*people, {{"Naam", "before"}});
        if (TestStore::onServer()) {
            // The deferred trigger makes the commit itself fail; the insert inside the transaction
            // is accepted.
            refuseCommitsOnServer();
            {
                Transaction t(*db);
                add(*people, {{"Naam", "inside"}});
                QVERIFY_THROWS_EXCEPTION(StoreError, t.commit());
            }
            QCOMPARE(names(*people), QStringList{"before"});
            people->refresh();
            QCOMPARE(names(*people), QStringList{"before"});
            return;
        }
        // With no busy timeout, a commit that meets the other connection's lock fails at once
        // instead of waiting.
        QSqlQuery(db->sql()).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        const QString reader = QStringLiteral("other-program");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), reader);
            other.setDatabaseName(db->fileName());
            QVERIFY(other.open());
            QSqlQuery read(other);
            // The other connection keeps a read transaction open over the file while this one
            // commits; the test counts on it to make the commit fail.
            QVERIFY(read.exec(QStringLiteral("BEGIN")));
            QVERIFY(read.exec(QStringLiteral("SELECT COUNT(*) FROM person")) && read.next());
            {
                Transaction t(*db);
                add(*people, {{"Naam", "inside"}});
                QVERIFY_THROWS_EXCEPTION(StoreError, t.commit());
            }
            // The query is finished first, so ROLLBACK does not run with a statement still active.
            read.finish();
            QVERIFY(read.exec(QStringLiteral("ROLLBACK")));
        }
        // removeDatabase is called only after the QSqlDatabase and its query have left scope,
        // since Qt warns about a connection still in use.
        QSqlDatabase::removeDatabase(reader);
        QCOMPARE(names(*people), QStringList{"before"});
        people->refresh();
        QCOMPARE(names(*people), QStringList{"before"});
    }

    void schemaStatementsByFileName()
    {
        // Statements may name a table by its file name, "person.db"; the checks then use the table
        // name "person".
        db->execStatement(QStringLiteral("ALTER TABLE \"person.db\" ADD extra CHAR(30)"));
        // Mixed case, a double space and a trailing semicolon are accepted as they stand.
        db->execStatement(QStringLiteral("Create Index OpExtra  ON \"person.db\" (ClubID,extra);"));
        QVERIFY(db->columns(QStringLiteral("person")).contains(QStringLiteral("extra")));
        QVERIFY(db->hasIndex(QStringLiteral("person"), QStringLiteral("OpExtra")));
    }

    void openRefusesAMissingField()
    {
        TableDef wider = People;
        // The definition asks for a field the table does not have. open throws and leaves the
        // cursor closed.
        wider.fields.append({QStringLiteral("ringsort"), FieldType::Text, 30});
        Cursor c(*db, wider, QStringLiteral("wider"));
        QVERIFY_THROWS_EXCEPTION(StoreError, c.open());
        QVERIFY(!c.isOpen());
    }

    // --- the item model over a cursor --------------------------------------------

    void modelFollowsItsCursor()
    {
        CursorModel model(people.get());
        QSignalSpy current(&model, &CursorModel::currentRowChanged);
        for (const char *n : {"a", "b", "c"})
            add(*people, {{"Naam", n}});
        QCOMPARE(model.rowCount(), 3);
        people->first();
        people->next();
        // first then next make the cursor's row 1, and the model reports that row.
        QCOMPARE(current.last().at(0).toInt(), 1);
        QVERIFY(people->edit());
        people->setValue(QStringLiteral("Naam"), QStringLiteral("bb"));
        QCOMPARE(model.data(model.index(1, model.columnOf(QStringLiteral("Naam")))).toString(), QStringLiteral("bb"));
        // editing through the model moves the cursor and puts it into edit state
        people->cancel();
        // setData on row 2 moves the cursor there and starts an edit.
        QVERIFY(model.setData(model.index(2, model.columnOf(QStringLiteral("Naam"))), QStringLiteral("cc")));
        QCOMPARE(people->currentRow(), 2);
        QCOMPARE(people->state(), Cursor::State::Edit);
    }

    // Saving the pending record moves it in the order; the value typed in
    // another row still lands on the record that row showed.
    void modelEditLandsOnTheRowEdited_data()
    {
        QTest::addColumn<QString>("pendingName");
        QTest::addColumn<bool>("pendingIsNew");
        QTest::newRow("edited record moves down") << QStringLiteral("z") << false;
        QTest::newRow("new record goes in between") << QStringLiteral("bb") << true;
    }

    void modelEditLandsOnTheRowEdited()
    {
        QFETCH(QString, pendingName);
        QFETCH(bool, pendingIsNew);
        for (const char *n : {"a", "b", "c", "d"})
            add(*people, {{"Naam", n}});
        CursorModel model(people.get());
        people->first();
        // Row 0 holds a pending change: "a" renamed to "z", which posts to the end, or a new "bb",
        // which posts between b and c. Posting it shifts the rows.
        QVERIFY(pendingIsNew ? people->append() : people->edit());
        people->setValue(QStringLiteral("Naam"), pendingName);
        const int town = model.columnOf(QStringLiteral("Town"));
        const int rowOfC = 2;
        QCOMPARE(model.data(model.index(rowOfC, model.columnOf(QStringLiteral("Naam")))).toString(), QStringLiteral("c"));
        // After the pending record is posted, the value written into the row that showed "c" must
        // still land on c.
        QVERIFY(model.setData(model.index(rowOfC, town), QStringLiteral("Zele")));
        QCOMPARE(people->text(QStringLiteral("Naam")), QStringLiteral("c"));
        QVERIFY(people->post());
        QVERIFY(people->locate(QStringLiteral("Naam"), QStringLiteral("c")));
        QCOMPARE(people->text(QStringLiteral("Town")), QStringLiteral("Zele"));
        QVERIFY(people->locate(QStringLiteral("Naam"), QStringLiteral("d")));
        // d, now on row 2 in the "z" case, must not get the value.
        QCOMPARE(people->text(QStringLiteral("Town")), QString());
    }

    void frozenModelCatchesUpOnce()
    {
        CursorModel model(people.get());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy current(&model, &CursorModel::currentRowChanged);
        // While controls are disabled the model sends no signals; enableControls catches up with
        // one reset and one current-row change.
        people->disableControls();
        for (const char *n : {"a", "b", "c"})
            add(*people, {{"Naam", n}});
        for (people->first(); !people->eof(); people->next()) {
        }
        QCOMPARE(resets.count(), 0);
        QCOMPARE(current.count(), 0);
        people->enableControls();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(current.count(), 1);
        QCOMPARE(model.rowCount(), 3);
    }
};

// Runs the tests with a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestCursor)
#include "tst_cursor.moc"
