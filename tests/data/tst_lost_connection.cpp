// A server connection lost during work (the server restarted, the network
// dropped): the next save says so, what was typed stays in the edit, the
// connection is made again once, and saving once more stores it. When the
// server cannot be reached at that moment, the save after it is back works.
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "common/TestStore.h"

#include <QElapsedTimer>
#include <optional>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {
const QString Field = QStringLiteral("Naam1");
const QString Typed = QStringLiteral("De Snelle Duif");

// What another copy of the program sees of the club's name.
QString storedName(Database &other, const QVariant &id)
{
    QSqlQuery q(other.sql());
    if (!q.prepare(QStringLiteral("SELECT \"Naam1\" FROM \"Maatschappij\" WHERE \"ID\" = ?")))
        return QStringLiteral("(not read: %1)").arg(q.lastError().text());
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return QStringLiteral("(not read: %1)").arg(q.lastError().text());
    return q.value(0).toString();
}

bool run(Database &other, const QString &statement)
{
    QSqlQuery q(other.sql());
    if (!q.exec(statement))
        qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    return q.isActive();
}

// Ends every other connection to the database, as a server restart does,
// and waits until they are gone.
bool cutOtherConnections(Database &other)
{
    const QString others = QStringLiteral("FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND pid <> pg_backend_pid()");
    if (!run(other, QStringLiteral("SELECT pg_terminate_backend(pid) ") + others))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QSqlQuery q(other.sql());
        if (q.exec(QStringLiteral("SELECT count(*) ") + others) && q.next() && q.value(0).toInt() == 0)
            return true;
        QTest::qWait(20);
    }
    return false;
}

// Posts the edit, alone or in a transaction (which meets a lost connection
// at its beginning), and answers what the error box would show.
QString postSays(Cursor *c, bool inTransaction = false)
{
    try {
        if (!inTransaction) {
            c->post();
            return QString();
        }
        Transaction t(c->database());
        c->post();
        t.commit();
    } catch (const StoreError &e) {
        return e.text();
    }
    return QString();
}
} // namespace

class TestLostConnection : public QObject {
    Q_OBJECT
    std::unique_ptr<TempData> data_;
    std::unique_ptr<Database> other_; // another copy of the program

    Cursor *clubs() { return D1->TMaatschappij; }

private slots:
    void init()
    {
        if (!TestStore::onServer())
            QSKIP("a lost connection needs the test database server");
        openFreshData(data_);
        other_ = TestStore::secondConnection(D1->db());
        QVERIFY(other_->isOpen());
    }
    void cleanup()
    {
        other_.reset();
        data_.reset();
    }

    // The save that meets the lost connection says it was made again; the
    // edit keeps what was typed and the next save stores it. A transaction
    // meets the loss at its beginning, or in its middle: what it did before
    // went with the old connection, and what follows is rolled back.
    void editIsKeptAndSavedAgain_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<bool>("lostInTheMiddle");
        QTest::newRow("a single save") << false << false;
        QTest::newRow("a save in a transaction") << true << false;
        QTest::newRow("lost in the middle of a transaction") << false << true;
    }
    void editIsKeptAndSavedAgain()
    {
        QFETCH(bool, inTransaction);
        QFETCH(bool, lostInTheMiddle);
        ScriptedMessages shown;
        clubs()->first();
        const QVariant id = clubs()->id();
        const QString before = clubs()->text(Field);
        QVERIFY(clubs()->edit());
        clubs()->setValue(Field, Typed);
        std::optional<Transaction> begun;
        if (lostInTheMiddle) {
            begun.emplace(D1->db());
            D1->TLanden->refresh(); // a read on the old connection
        }
        QVERIFY(cutOtherConnections(*other_));

        const QString said = postSays(clubs(), inTransaction);
        begun.reset(); // rolled back, as when the error leaves its scope
        QCOMPARE(said, LangString(1602).arg(D1->location().displayText()));
        QVERIFY(clubs()->isEditing());
        QCOMPARE(clubs()->text(Field), Typed);
        QCOMPARE(storedName(*other_, id), before);
        QVERIFY(shown.shown.isEmpty()); // the rollback had nothing more to say

        // Saved again in a transaction: nothing left of the old connection
        // stands in its way.
        QCOMPARE(postSays(clubs(), true), QString());
        QVERIFY(!clubs()->isEditing());
        QCOMPARE(storedName(*other_, id), Typed);
        // The other cursors read on the new connection as well.
        D1->TSpeler->first();
        D1->TLanden->refresh();
        QVERIFY(!D1->TLanden->isEmpty());
    }

    // The server takes no connection at the moment of the save: the message
    // says so with the server's words; once it takes them again the next
    // save stores what was typed.
    void serverBackLater()
    {
        ScriptedMessages shown;
        const QString database = D1->location().database();
        // A database's connections are switched off from another one.
        Database server(D1->location().withDatabase(QStringLiteral("postgres")));
        clubs()->first();
        const QVariant id = clubs()->id();
        QVERIFY(clubs()->edit());
        clubs()->setValue(Field, Typed);
        QVERIFY(run(server, QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(database)));
        QVERIFY(cutOtherConnections(*other_));

        const QString said = postSays(clubs());
        const QString gone = LangString(1603).arg(D1->location().displayText(), QString());
        QVERIFY2(said.startsWith(gone) && said.size() > gone.size(), qPrintable(said));
        QVERIFY(clubs()->isEditing());
        QCOMPARE(clubs()->text(Field), Typed);
        // Still no server: said again, nothing lost.
        QVERIFY(postSays(clubs()).startsWith(gone));
        QVERIFY(clubs()->isEditing());

        QVERIFY(run(server, QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(database)));
        QCOMPARE(postSays(clubs()), QString());
        QCOMPARE(storedName(*other_, id), Typed);
        QVERIFY(shown.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLostConnection)
#include "tst_lost_connection.moc"
