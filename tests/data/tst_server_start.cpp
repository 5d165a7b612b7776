// Starting on a database server: a server that cannot be reached, a login
// it refuses, a database it lacks, an empty database (offered the tables of
// a fresh installation) and a database without one of the tables each end
// in one message that names the connection, never its password, in every
// language.
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "common/TestStore.h"
#include "data/Data1.h"
#include "data/InitialData.h"
#include "data/Tables.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Written into every connection text: the test server lets any password in,
// and no message may show it.
const QString Password = QStringLiteral("geheim42");

// The connection text of `location` with the password in it.
QString withPassword(const StoreLocation &location)
{
    QString text = location.connectionText();
    const QString user = QStringLiteral("//") + location.user();
    return text.replace(text.indexOf(user), user.size(), user + QLatin1Char(':') + Password);
}

QString onTestServer(const QString &user, const QString &database)
{
    return QStringLiteral("postgresql://%1:%2@/%3?host=%4")
        .arg(user, Password, database, qEnvironmentVariable("LOFTMATE_TEST_SERVER"));
}

QString withoutPassword(QString text) { return text.remove(QLatin1Char(':') + Password); }
} // namespace

class TestServerStart : public QObject {
    Q_OBJECT
    QTemporaryDir folder_; // the data folder: nothing of the data is kept there
    QTemporaryDir noServer_; // a socket folder where no server listens

    // Opens the data module on `connection` as the program does at start.
    TD1::OpenResult start(const QString &connection)
    {
        qputenv("LOFTMATE_DATABASE", connection.toUtf8());
        TD1 d1;
        D1 = &d1;
        const TD1::OpenResult result = d1.open(folder_.path());
        qunsetenv("LOFTMATE_DATABASE");
        return result;
    }

    static QStringList tablesOf(const StoreLocation &location)
    {
        Database db(location);
        return db.tableNames();
    }

private slots:
    void init()
    {
        if (!TestStore::onServer())
            QSKIP("these starts need the test database server");
    }
    void cleanup() { setLanguageBase(englishBase); }

    // The connection cannot be made: the message says what to check, in the
    // user's language, with the connection text filled in and no password.
    void serverCannotBeUsed_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<int>("text");
        for (const Language &l : languages()) {
            const QByteArray lang = l.file;
            QTest::newRow(lang + " no server on the socket")
                << l.base << QStringLiteral("postgresql://loftmate:%1@/club?host=%2").arg(Password, noServer_.path())
                << 1604;
            QTest::newRow(lang + " no server on the port")
                << l.base << QStringLiteral("postgresql://loftmate:%1@127.0.0.1:1/club").arg(Password) << 1604;
            QTest::newRow(lang + " unknown user") << l.base << onTestServer("nobody", "postgres") << 1605;
            QTest::newRow(lang + " no such database") << l.base << onTestServer("loftmate", "no_such_club") << 1606;
        }
    }
    void serverCannotBeUsed()
    {
        QFETCH(int, base);
        QFETCH(QString, connection);
        QFETCH(int, text);
        setLanguageBase(base);
        ScriptedMessages shown;
        QCOMPARE(start(connection), TD1::OpenResult::Failed);
        QCOMPARE(shown.shown.size(), 1);
        const QString said = shown.lastText();
        const QString server = withoutPassword(connection);
        // The language's own text, up to what the server itself said.
        const QString own = text == 1606 ? LangString(text).arg(server, QStringLiteral("no_such_club"))
                                         : LangString(text).arg(server, QString());
        if (text == 1606)
            QCOMPARE(said, own);
        else
            QVERIFY2(said.startsWith(own) && said.size() > own.size(), qPrintable(said));
        QVERIFY2(said.contains(server), qPrintable(said));
        QVERIFY2(!said.contains(Password), qPrintable(said));
        static const QRegularExpression unfilled(QStringLiteral("%[1-9]"));
        QVERIFY2(!said.contains(unfilled), qPrintable(said));
    }

    // An empty database: the question offers the tables; Yes makes a fresh
    // installation there, No ends with its message and leaves it empty.
    void emptyDatabaseIsOffered_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void emptyDatabaseIsOffered()
    {
        QFETCH(bool, create);
        const StoreLocation location = TestStore::freshServerDatabase();
        ScriptedMessages shown;
        shown.answer(create ? Answer::Yes : Answer::No);
        QCOMPARE(start(withPassword(location)), create ? TD1::OpenResult::Ready : TD1::OpenResult::Failed);
        const QString server = location.displayText();
        QCOMPARE(shown.shown.first().text, LangString(1607).arg(server));
        QCOMPARE(shown.shown.first().buttons, Buttons::YesNo);
        QCOMPARE(shown.shown.first().defaultButton, std::optional<Answer>(Answer::Yes));
        QStringList expected;
        for (const TableDef *t : Tables::all())
            expected << t->name.toLower();
        QStringList present = tablesOf(location);
        for (QString &name : present)
            name = name.toLower();
        present.sort();
        expected.sort();
        if (create) {
            QCOMPARE(shown.shown.size(), 1);
            QCOMPARE(present, expected);
            // A fresh installation: one settings record, and it opens again without a question.
            shown.clear();
            QCOMPARE(start(withPassword(location)), TD1::OpenResult::Ready);
            QVERIFY(shown.shown.isEmpty());
        } else {
            QCOMPARE(shown.texts(), QStringList({LangString(1607).arg(server), LangString(1608).arg(server)}));
            QVERIFY(present.isEmpty());
        }
        for (const auto &s : shown.shown)
            QVERIFY(!s.text.contains(Password));
    }

    // A database without one of the tables names the table, and the
    // connection, and changes nothing.
    void missingTableIsNamed_data()
    {
        QTest::addColumn<QString>("table");
        for (const TableDef *t : Tables::all())
            QTest::newRow(qPrintable(t->name)) << t->name;
    }
    void missingTableIsNamed()
    {
        QFETCH(QString, table);
        const StoreLocation location = TestStore::freshServerDatabase();
        {
            Database db(location);
            InitialData::create(db);
            db.execStatement(QStringLiteral("DROP TABLE \"%1\"").arg(table));
        }
        ScriptedMessages shown;
        QCOMPARE(start(withPassword(location)), TD1::OpenResult::Failed);
        QCOMPARE(shown.texts(), QStringList{LangString(1079).arg(location.displayText(), LangString(1084).arg(table))});
        QCOMPARE(tablesOf(location).size(), Tables::all().size() - 1);
    }
};

QTEST_GUILESS_MAIN(TestServerStart)
#include "tst_server_start.moc"
