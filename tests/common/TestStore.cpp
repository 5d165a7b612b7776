/*
 * Makes the stores the tests use. Each server database is named from the process id and a counter,
 * and is dropped and created through the server's "postgres" database. Each name is remembered so
 * that a post routine drops them all when the application object ends. Without a server, the store
 * is an SQLite file. refuseWrites installs a trigger that raises on the chosen writes, written in
 * each engine's own syntax.
 */
#include "common/TestStore.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// Atomic so that names stay unique within the process; the pid in the name keeps test programs
// running at once apart. For example, pid 4711 and the third database give "t4711_2".
QAtomicInt databaseCounter;
QStringList madeDatabases;

StoreLocation serverDatabase(const QString &name)
{
    const QString text = QStringLiteral("postgresql://loftmate@/%1?host=%2")
                             .arg(name, qEnvironmentVariable("LOFTMATE_TEST_SERVER"));
    return *StoreLocation::parse(text, QString());
}

// Each database takes megabytes on the test server: a test program drops
// the ones it made when it ends.
void dropMadeDatabases()
{
    // A database cannot be dropped over a connection to itself, hence the maintenance database;
    // WITH (FORCE) ends connections the tests left open.
    Database maintenance(serverDatabase(QStringLiteral("postgres")));
    QSqlQuery q(maintenance.sql());
    for (const QString &name : std::as_const(madeDatabases))
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    madeDatabases.clear();
}
} // namespace

namespace TestStore {
bool onServer() { return !qEnvironmentVariable("LOFTMATE_TEST_SERVER").isEmpty(); }

StoreLocation freshServerDatabase()
{
    const QString name = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid())
                             .arg(databaseCounter.fetchAndAddRelaxed(1));
    Database maintenance(serverDatabase(QStringLiteral("postgres")));
    if (!maintenance.isOpen())
        qFatal("The test database server cannot be reached: %s", qPrintable(maintenance.errorText()));
    QSqlQuery q(maintenance.sql());
    // DROP first removes a database left under the same name, so that CREATE does not fail on it.
    if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name))
        || !q.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
        qFatal("No test database: %s", qPrintable(q.lastError().text()));
    // Registers the post routine only while the list is empty, so that one routine drops every
    // name gathered later.
    if (madeDatabases.isEmpty())
        qAddPostRoutine(dropMadeDatabases);
    madeDatabases << name;
    return serverDatabase(name);
}

StoreLocation freshStore(const QString &sqliteFile)
{
    if (onServer())
        return freshServerDatabase();
    QFile::remove(sqliteFile);
    return StoreLocation::sqliteFile(sqliteFile);
}

std::unique_ptr<Database> secondConnection(const Database &db)
{
    return std::make_unique<Database>(db.location());
}
} // namespace TestStore

namespace TestStore {
void refuseWrites(Database &db, const QString &name, const QString &event, const QString &table, const QString &why,
                  const QString &condition)
{
    const QString when = condition.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(condition);
    // PostgreSQL triggers call a function, so a function raising `why` is made first, under the
    // trigger's own name.
    if (db.isServer()) {
        db.execStatement(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                        "$$ BEGIN RAISE EXCEPTION '%2'; END $$").arg(name, why));
        db.execStatement(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" FOR EACH ROW%4 EXECUTE FUNCTION %1()")
                             .arg(name, event, table, when));
        return;
    }
    // In SQLite the trigger body raises directly; ABORT undoes the statement that fired it.
    db.execStatement(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\"%4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                         .arg(name, event, table, when, why));
}
} // namespace TestStore
