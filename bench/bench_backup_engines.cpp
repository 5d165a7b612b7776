// A club of 2,000 fanciers with 150 rings each (300,000 rings) on both
// engines: how long a backup takes on SQLite and on a database server, a
// restore onto the server, and the move of the club to the server and
// back. Needs a server: give the connection to one of its databases that
// may create others, e.g.
//   bench_backup_engines 'postgresql://loftmate@/postgres?host=/tmp/loftmate-test-server-…'
// A database of its own is made there and dropped at the end.
#include "backup/DataBackup.h"
#include "backup/StoreMigration.h"
#include "data/Data1.h"
#include "BenchClub.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int Fanciers = 2000;
constexpr int RingsEach = 150;

void fillClub(TD1 &d1)
{
    Database &db = d1.db();
    Transaction t(db);
    QSqlQuery fancier = db.prepare(QStringLiteral("INSERT INTO Speler (MaatschappijID, Licentie, Naam) VALUES (1, ?, ?)"));
    QSqlQuery ring = BenchClub::prepareRingInsert(db);
    for (int f = 1; f <= Fanciers; ++f) {
        fancier.addBindValue(QStringLiteral("%1").arg(f, 8, 10, QLatin1Char('0')));
        fancier.addBindValue(QStringLiteral("Fancier %1").arg(f));
        db.exec(fancier);
        BenchClub::addRings(db, ring, fancier.lastInsertId().toLongLong(), RingsEach);
    }
    t.commit();
}

double secondsSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

void print(const char *what, const QElapsedTimer &t, bool done)
{
    std::printf("%-48s %7.2f s%s\n", what, secondsSince(t), done ? "" : "   FAILED");
}

// Opens the data module on the folder with the data where `connection` says.
bool openOn(TD1 &d1, const QString &folder, const QString &connection)
{
    qputenv("LOFTMATE_DATABASE", connection.toUtf8());
    D1 = &d1;
    return d1.open(folder) == TD1::OpenResult::Ready;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const auto admin = argc > 1 ? StoreLocation::parse(QString::fromLocal8Bit(argv[1]), QString()) : std::nullopt;
    if (!admin || !admin->isServer()) {
        std::fprintf(stderr, "usage: bench_backup_engines postgresql://user@host/database\n");
        return 2;
    }
    Database maintenance(*admin);
    const QString name = QStringLiteral("bench_backup_%1").arg(QCoreApplication::applicationPid());
    QSqlQuery create(maintenance.sql());
    if (!maintenance.isOpen() || !create.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
        std::fprintf(stderr, "no database for the benchmark: %s %s\n", qPrintable(maintenance.errorText()),
                     qPrintable(create.lastError().text()));
        return 1;
    }
    const StoreLocation server = admin->withDatabase(name);
    QTemporaryDir fileFolder, serverFolder, archives;
    const QString onFile = archives.filePath(QStringLiteral("sqlite.bak"));
    const QString onServer = archives.filePath(QStringLiteral("server.bak"));
    {
        TD1 file;
        if (!openOn(file, fileFolder.path(), QStringLiteral("sqlite")))
            return 1;
        std::printf("Building a club of %d fanciers with %d rings each...\n\n", Fanciers, RingsEach);
        fillClub(file);
        QElapsedTimer t;
        t.start();
        print("backup on SQLite", t, DataBackup::makeBackup(file, onFile));
        t.restart();
        print("migrate SQLite -> server", t, StoreMigration::migrate(file.location(), server));
    }
    {
        TD1 onServerData;
        if (!openOn(onServerData, serverFolder.path(), server.connectionText()))
            return 1;
        QElapsedTimer t;
        t.start();
        print("backup on the server", t, DataBackup::makeBackup(onServerData, onServer));
        t.restart();
        print("restore onto the server", t, DataBackup::restoreBackup(onServerData, onFile));
        t.restart();
        print("migrate server -> SQLite (a new file)", t,
              StoreMigration::migrate(onServerData.location(),
                                      StoreLocation::sqliteFile(QDir(serverFolder.path()).filePath("moved.sqlite"))));
    }
    D1 = nullptr;
    create.exec(QStringLiteral("DROP DATABASE %1").arg(name));
    return 0;
}
