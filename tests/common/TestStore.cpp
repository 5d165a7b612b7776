#include "common/TestStore.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
QAtomicInt databaseCounter;

StoreLocation serverDatabase(const QString &name)
{
    const QString text = QStringLiteral("postgresql://loftmate@/%1?host=%2")
                             .arg(name, qEnvironmentVariable("LOFTMATE_TEST_SERVER"));
    return *StoreLocation::parse(text, QString());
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
    if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name))
        || !q.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
        qFatal("No test database: %s", qPrintable(q.lastError().text()));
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
