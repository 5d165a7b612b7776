// What the store does when something goes wrong: a rolled-back transaction,
// a read that fails half-way, a lock held by another program, two cursors
// (or two programs) saving the same record, values that do not fit a field.
#include "ClubsAndPeople.h"
#include "common/ScriptedMessages.h"

#include <QSqlError>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace ClubsAndPeople;

namespace {

// A second connection to the same file: another program holding a lock.
class OtherProgram {
public:
    // Opens a second connection, under its own name, on the store's file, so SQLite treats it as
    // another program with locks of its own. Whether the open succeeded is not kept; the tests see
    // it only through what run() returns.
    explicit OtherProgram(const QString &file)
    {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(file);
        db_.open();
    }
    // The other program's lock is released before its connection is closed. db_ is reset to an
    // empty QSqlDatabase before removeDatabase, because Qt warns about removing a connection that
    // a live QSqlDatabase object still refers to.
    ~OtherProgram()
    {
        release();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    // Each statement runs on a fresh query of this connection, and only its success is answered.
    // Transactions begun with "BEGIN" stay open across calls until release().
    bool run(const QString &statement)
    {
        QSqlQuery q(db_);
        return q.exec(statement);
    }
    // An exclusive transaction takes the write lock at once. The tests rely on it blocking the
    // store's own reads as well as its writes.
    bool lockExclusively() { return run(QStringLiteral("BEGIN EXCLUSIVE")); }
    // Rolls back whatever transaction is open. When none is open the statement fails and its false
    // is ignored, so the destructor's call after a test's own release() only returns false.
    void release() { run(QStringLiteral("ROLLBACK")); }

private:
    // A fixed connection name, so at most one OtherProgram may exist at a time; each test makes at
    // most one.
    QString name_ = QStringLiteral("other-program");
    QSqlDatabase db_;
};
} // namespace

// The store is inherited privately: its connection db, its cursors people and clubs, and its
// helpers create, add, names and file are used directly by the slots below.
class TestStoreSafety : public QObject, private ClubsAndPeople::Store {
    Q_OBJECT

    std::unique_ptr<Cursor> writer; // a second cursor on the people, without a master

    QVariant stored(const QString &statement)
    {
        QSqlQuery q(db->sql());
        if (!q.exec(statement) || !q.next())
            return QStringLiteral("<none>");
        return q.value(0);
    }

    // A transaction of `writer` that adds a record and is not committed.
    void rolledBackWrite()
    {
        // t goes out of scope uncommitted. The tests rely on that rollback undoing the added
        // "undone" person.
        Transaction t(*db);
        add(*writer, {{"Naam", "undone"}, {"ClubID", 1}});
    }

    // A busy timeout of 0 makes SQLite report a held lock at once instead of retrying, so the lock
    // tests fail fast rather than wait.
    void noWaitingForLocks() { QSqlQuery(db->sql()).exec(QStringLiteral("PRAGMA busy_timeout = 0")); }

private slots:
    void init()
    {
        // The cursor of the previous test is dropped before create() sets the store up again.
        writer.reset();
        create();
        // create() has already failed the test; there is no store to open cursors on.
        if (QTest::currentTestFailed())
            return;
        writer = std::make_unique<Cursor>(*db, People, QStringLiteral("writer"));
        writer->open();
        // Every test starts from two clubs and the one person anna; the counts below (2 clubs, 1
        // person) are taken from this.
        addTwoClubs();
        add(*people, {{"Naam", "anna"}, {"Town", "Gent"}});
    }

    // --- a rolled-back transaction --------------------------------------------

    void rollbackKeepsAnotherCursorsEdit()
    {
        QVERIFY(people->edit());
        people->setValue(QStringLiteral("Town"), QStringLiteral("Brugge"));
        // The rollback of writer's transaction must leave people's pending, unposted edit
        // untouched. The final count of 1 shows that "undone" is really gone.
        rolledBackWrite();
        QCOMPARE(people->state(), Cursor::State::Edit);
        QVERIFY(people->isModified());
        QCOMPARE(people->text(QStringLiteral("Town")), QStringLiteral("Brugge"));
        QVERIFY(people->post());
        QCOMPARE(stored(QStringLiteral("SELECT Town FROM person WHERE Naam='anna'")).toString(), QStringLiteral("Brugge"));
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM person")).toInt(), 1);
    }

    void rollbackKeepsAnotherCursorsNewRecord()
    {
        QVERIFY(clubs->append());
        clubs->setValue(QStringLiteral("Naam"), QStringLiteral("West"));
        rolledBackWrite();
        QCOMPARE(clubs->state(), Cursor::State::Insert);
        QCOMPARE(clubs->text(QStringLiteral("Naam")), QStringLiteral("West"));
        // The appended record is not yet stored, so the count is still the two clubs; after the
        // post the table has 3.
        QCOMPARE(clubs->recordCount(), 2);
        QVERIFY(clubs->post());
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM club")).toInt(), 3);
    }

    // An operation that edits and posts a record being entered inside a
    // transaction that fails: the record is again the one being entered, with
    // what was typed before, and not the first record of the table.
    void rollbackPutsBackARecordBeingEntered()
    {
        QVERIFY(clubs->append());
        clubs->setValue(QStringLiteral("Naam"), QStringLiteral("West"));
        {
            Transaction t(*db);
            QVERIFY(clubs->edit());
            clubs->setValue(QStringLiteral("Naam"), QStringLiteral("inside"));
            // This post happens inside t, which ends uncommitted. The cursor must fall back to the
            // insert it held before edit(), not keep the rolled-back row.
            QVERIFY(clubs->post());
        }
        QCOMPARE(clubs->state(), Cursor::State::Insert);
        QCOMPARE(clubs->text(QStringLiteral("Naam")), QStringLiteral("West"));
        QVERIFY(clubs->value(QStringLiteral("ID")).isNull());
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM club")).toInt(), 2);
        QVERIFY(clubs->post());
        // The record posted after the rollback gets ID 3, the next after the two clubs, and club 1
        // is unchanged.
        QCOMPARE(stored(QStringLiteral("SELECT Naam FROM club WHERE ID=3")).toString(), QStringLiteral("West"));
        QCOMPARE(stored(QStringLiteral("SELECT Naam FROM club WHERE ID=1")).toString(), QStringLiteral("North"));
    }

    void rollbackShowsTheRecordsAgainWithoutTheUndoneOnes()
    {
        {
            Transaction t(*db);
            add(*people, {{"Naam", "bert"}});
            QCOMPARE(names(*people), (QStringList{"anna", "bert"}));
        }
        // After the rollback people reads the table again, and bert, added only inside the
        // transaction, is gone.
        QCOMPARE(names(*people), QStringList{"anna"});
        QCOMPARE(people->state(), Cursor::State::Browse);
    }

    // --- a lock held by another program ---------------------------------------

    // The write fails on the lock and so does the re-read after the rollback:
    // both are said in the error box, nothing escapes, and the cursor shows
    // nothing it did not read until it reads again.
    void lockedRereadAfterRollbackIsReported()
    {
        ScriptedMessages shown;
        noWaitingForLocks();
        QVERIFY(people->edit());
        people->setValue(QStringLiteral("Town"), QStringLiteral("Brugge"));
        // The lock is taken only after the edit has begun, so the failure hits the add and the
        // re-reads that follow the rollback, not the edit itself.
        OtherProgram other(file());
        QVERIFY(other.lockExclusively());
        bool thrown = false;
        try {
            Transaction t(*db);
            add(*writer, {{"Naam", "locked"}});
        } catch (const StoreError &) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(clubs->readFailed());
        // The failed re-read leaves clubs empty rather than showing the rows it had before. Both
        // failures end up in this single error box.
        QCOMPARE(clubs->recordCount(), 0);
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().kind, ScriptedMessages::Shown::Error);
        QVERIFY2(shown.lastText().contains(QStringLiteral("locked")), qPrintable(shown.lastText()));
        // The fancier being typed is still there.
        QCOMPARE(people->state(), Cursor::State::Edit);
        QCOMPARE(people->text(QStringLiteral("Town")), QStringLiteral("Brugge"));

        other.release();
        clubs->refresh();
        QVERIFY(!clubs->readFailed());
        // Once the lock is gone, a refresh reads both clubs again and clears the failed state.
        QCOMPARE(clubs->recordCount(), 2);
    }

    void lockedCommitIsThrownNotFatal()
    {
        noWaitingForLocks();
        OtherProgram other(file());
        Transaction t(*db);
        add(*writer, {{"Naam", "waits"}});
        // The other program begins a transaction and reads, so it holds a shared lock. The store's
        // commit then cannot take the exclusive lock it needs and fails with a StoreError instead
        // of ending the program.
        QVERIFY(other.run(QStringLiteral("BEGIN")));
        QVERIFY(other.run(QStringLiteral("SELECT COUNT(*) FROM person")));
        QVERIFY_THROWS_EXCEPTION(StoreError, t.commit());
        // The failed commit leaves only anna; the added "waits" is not stored.
        QCOMPARE(names(*writer), QStringList{"anna"});
    }

    // --- a read that fails ----------------------------------------------------

    void readErrorAfterSomeRowsLeavesTheCursorEmpty()
    {
        // Every cursor is dropped, and db after it, so the file is closed before its bytes are
        // overwritten.
        people.reset();
        clubs.reset();
        writer.reset();
        {
            Transaction t(*db);
            Cursor filler(*db, Clubs, QStringLiteral("filler"));
            filler.open();
            // 3000 clubs make the table span many pages. The names are padded to five digits, e.g.
            // i = 7 gives "club00007".
            for (int i = 0; i < 3000; ++i)
                add(filler, {{"Naam", QStringLiteral("club%1").arg(i, 5, 10, QLatin1Char('0'))}});
            t.commit();
        }
        const qint64 pageSize = stored(QStringLiteral("PRAGMA page_size")).toLongLong();
        db.reset();
        QFile f(file());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The page count is the file size divided by the page size that SQLite reported before the
        // store was closed.
        const qint64 pages = f.size() / pageSize;
        QVERIFY(pages > 10);
        f.seek(pageSize * (pages - 3)); // a leaf page near the end of the table
        f.write(QByteArray(int(pageSize), '\xff'));
        f.close();

        db = std::make_unique<Database>(file());
        QVERIFY(db->isOpen());
        Cursor damaged(*db, Clubs, QStringLiteral("damaged"));
        // open() reads rows until it reaches the damaged page and then throws. The cursor must end
        // empty, not holding the rows read before the error.
        QVERIFY_THROWS_EXCEPTION(StoreError, damaged.open());
        QVERIFY(damaged.readFailed());
        QCOMPARE(damaged.recordCount(), 0);
        QVERIFY(damaged.isEmpty());
    }

    void lockWhileFollowingTheMasterLeavesTheDetailEmpty()
    {
        // zoe is added while the last club is current, and first() then moves back to the first
        // club, so people shows only that club's people.
        clubs->last();
        add(*people, {{"Naam", "zoe"}});
        clubs->first();
        noWaitingForLocks();
        OtherProgram other(file());
        QVERIFY(other.lockExclusively());
        // The master's move itself succeeds (its name is South), but the detail's re-read hits the
        // lock. people is left empty and marked failed, not showing the previous club's people.
        QVERIFY_THROWS_EXCEPTION(StoreError, clubs->last());
        QCOMPARE(clubs->text(QStringLiteral("Naam")), QStringLiteral("South"));
        QVERIFY(people->readFailed());
        QCOMPARE(people->recordCount(), 0);
        other.release();
        people->refresh();
        QVERIFY(!people->readFailed());
        QCOMPARE(names(*people), QStringList{"zoe"});
    }

    // --- saving ---------------------------------------------------------------

    // Two cursors (or two programs) edit the same record: each save writes
    // only the fields it changed, and shows what is stored afterwards.
    void saveWritesOnlyTheChangedFields()
    {
        // writer was opened before anna was added through people, so it must re-read before it can
        // edit her.
        writer->refresh();
        QCOMPARE(writer->recordCount(), 1);
        QVERIFY(people->edit());
        QVERIFY(writer->edit());
        people->setValue(QStringLiteral("Town"), QStringLiteral("Brugge"));
        writer->setValue(QStringLiteral("Paid"), true);
        QVERIFY(writer->post());
        QVERIFY(people->post());
        QCOMPARE(stored(QStringLiteral("SELECT Town FROM person")).toString(), QStringLiteral("Brugge"));
        QCOMPARE(stored(QStringLiteral("SELECT Paid FROM person")).toBool(), true);
        // people's post reads the stored record back, so it shows the Paid value posted by writer.
        QCOMPARE(people->boolean(QStringLiteral("Paid")), true);
    }

    void saveByAnotherProgramIsNotUndone()
    {
        QVERIFY(people->edit());
        people->setValue(QStringLiteral("Town"), QStringLiteral("Brugge"));
        OtherProgram other(file());
        // The other program renames anna while people's edit is pending. Since people's post
        // writes only Town, the stored name stays annie and the cursor shows it.
        QVERIFY(other.run(QStringLiteral("UPDATE person SET Naam='annie'")));
        QVERIFY(people->post());
        QCOMPARE(stored(QStringLiteral("SELECT Naam FROM person")).toString(), QStringLiteral("annie"));
        QCOMPARE(people->text(QStringLiteral("Naam")), QStringLiteral("annie"));
    }

    void yesNoValues_data()
    {
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QVariant>("kept"); // an invalid QVariant: refused
        QTest::newRow("true") << QVariant(true) << QVariant(true);
        QTest::newRow("false") << QVariant(false) << QVariant(false);
        QTest::newRow("nee") << QVariant(QStringLiteral("nee")) << QVariant(false);
        QTest::newRow("ja") << QVariant(QStringLiteral("ja")) << QVariant(true);
        QTest::newRow("No") << QVariant(QStringLiteral("No")) << QVariant(false);
        QTest::newRow("0") << QVariant(QStringLiteral("0")) << QVariant(false);
        QTest::newRow("1") << QVariant(1) << QVariant(true);
        QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << QVariant();
        QTest::newRow("word") << QVariant(QStringLiteral("perhaps")) << QVariant();
    }

    void yesNoValues()
    {
        QFETCH(QVariant, typed);
        QFETCH(QVariant, kept);
        QVERIFY(people->edit());
        // The opposite value is set first, so the stored result proves that typed was taken. For
        // refused rows kept.toBool() is false, so this sets true. Example: "nee" sets true, then
        // "nee" stores false.
        people->setValue(QStringLiteral("Paid"), !kept.toBool());
        if (!kept.isValid()) {
            QVERIFY_THROWS_EXCEPTION(StoreError, people->setValue(QStringLiteral("Paid"), typed));
            return;
        }
        people->setValue(QStringLiteral("Paid"), typed);
        QVERIFY(people->post());
        QCOMPARE(stored(QStringLiteral("SELECT Paid FROM person")).toBool(), kept.toBool());
    }

    void numberFieldRefusesNaN()
    {
        QVERIFY(people->edit());
        // NaN is refused both as a number and as the text "nan", and ClubID keeps anna's 1.
        QVERIFY_THROWS_EXCEPTION(StoreError, people->setValue(QStringLiteral("ClubID"),
                                                              std::numeric_limits<double>::quiet_NaN()));
        QVERIFY_THROWS_EXCEPTION(StoreError, people->setValue(QStringLiteral("ClubID"), QStringLiteral("nan")));
        QCOMPARE(people->integer(QStringLiteral("ClubID")), 1);
    }

    void textCutKeepsCharactersWhole()
    {
        QVERIFY(people->edit());
        // Nine letters and a character of two UTF-16 units into ten places.
        people->setValue(QStringLiteral("Naam"), QStringLiteral("abcdefghi") + QString::fromUcs4(U"\U0001F426"));
        QCOMPARE(people->text(QStringLiteral("Naam")), QStringLiteral("abcdefghi"));
        QVERIFY(people->post());
        QCOMPARE(stored(QStringLiteral("SELECT Naam FROM person")).toString(), QStringLiteral("abcdefghi"));
    }

    void refusedOrderSwitchKeepsTheOrderName()
    {
        // Every post is refused. Switching the order must post the pending edit first, so the
        // switch itself is refused.
        people->beforePost = [](Cursor &) { throw SilentAbort(); };
        QVERIFY(people->edit());
        people->setValue(QStringLiteral("Town"), QStringLiteral("Brugge"));
        people->setIndexName(QStringLiteral("ByTown"));
        QCOMPARE(people->indexName(), QStringLiteral("ByName"));
        QCOMPARE(people->orderFields(), (QStringList{"ClubID", "Naam"}));
    }

    // After a delete the views are told the rows first and the current
    // record last, so that a grid shows the record the cursor now stands on.
    void deleteAnnouncesTheNewCurrentRecordLast()
    {
        add(*people, {{"Naam", "bert"}});
        add(*people, {{"Naam", "carl"}});
        // The people are anna, bert and carl; first() then next() stands on bert at row 1.
        people->first();
        people->next();
        QStringList heard;
        connect(people.get(), &Cursor::rowsReset, this, [&heard] { heard << QStringLiteral("rows"); });
        connect(people.get(), &Cursor::currentChanged, this,
                [&heard](int row) { heard << QStringLiteral("current %1").arg(row); });
        QVERIFY(people->remove());
        QVERIFY(!heard.isEmpty());
        // After bert is deleted, carl moves up to row 1, and that current-record signal comes
        // after any rows reset.
        QCOMPARE(heard.last(), QStringLiteral("current 1"));
        QCOMPARE(people->text(QStringLiteral("Naam")), QStringLiteral("carl"));
        // The lambdas capture the local heard, and people outlives this function, so they must be
        // disconnected before it returns.
        disconnect(people.get(), nullptr, this, nullptr);
    }

    void freshIndexNamesCarryTheTableNameOnce()
    {
        QSqlQuery q(db->sql());
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='person' "
                                      "ORDER BY name")));
        QStringList indexes;
        while (q.next())
            indexes << q.value(0).toString();
        // Each index name carries the table name exactly once as a prefix, e.g. person_ByName.
        QCOMPARE(indexes, (QStringList{"person_ByName", "person_ByTown"}));
    }
};

// The test runs without a GUI application, so no window system is needed.
QTEST_GUILESS_MAIN(TestStoreSafety)
#include "tst_store_safety.moc"
