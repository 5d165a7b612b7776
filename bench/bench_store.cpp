// Builds a club of 2,000 fanciers with 150 rings each (300,000 rings) in a
// temporary folder and prints how long the store takes for what the screens
// do most: start-up, moving to another fancier, a partial search, 701
// ring posts in one transaction, and the start that fills the sort key of
// every ring after the ring table was upgraded.
//
// The club is kept in an SQLite file of a temporary data folder, or with
// --database <connection> in an empty database on a PostgreSQL server, e.g.
//   bench_store --database "postgresql://loftmate@/bench?host=/tmp/bench-server"
#include "data/Data1.h"
#include "data/Database.h"
#include "data/RecordRules.h"
#include "BenchClub.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int Fanciers = 2000;
constexpr int RingsEach = 150;

void fillClub(const QString &folder)
{
    TD1 fresh;
    fresh.open(folder); // a fresh installation with one club (ID 1)
    Database &db = fresh.db();
    Transaction t(db);
    QSqlQuery fancier = db.prepare(Database::insertReturningId(QStringLiteral(
        "INSERT INTO \"Speler\" (\"MaatschappijID\", \"Licentie\", \"Naam\", \"Gemeente\") VALUES (1, ?, ?, ?)")));
    QSqlQuery ring = BenchClub::prepareRingInsert(db);
    auto *random = QRandomGenerator::global();
    for (int f = 1; f <= Fanciers; ++f) {
        fancier.addBindValue(QStringLiteral("%1").arg(f, 8, 10, QLatin1Char('0')));
        fancier.addBindValue(QStringLiteral("Fancier %1 %2").arg(QChar('A' + f % 26)).arg(random->bounded(100000)));
        fancier.addBindValue(QStringLiteral("Town %1").arg(f % 40));
        db.exec(fancier);
        const qint64 id = fancier.next() ? fancier.value(0).toLongLong() : 0;
        fancier.finish();
        BenchClub::addRings(db, ring, id, RingsEach);
    }
    t.commit();
}

void print(const char *what, double ms, const char *target)
{
    std::printf("%-52s %9.2f ms   (target %s)\n", what, ms, target);
}

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int option = int(args.indexOf(QStringLiteral("--database")));
    if (option > 0) {
        if (option + 1 >= args.size()) {
            std::fprintf(stderr, "usage: bench_store [--database <connection>]\n");
            return 2;
        }
        qputenv("LOFTMATE_DATABASE", args.at(option + 1).toUtf8());
    }
    QTemporaryDir dir;
    {
        const auto where = configuredLocation(dir.path());
        if (!where) {
            std::fprintf(stderr, "%s\n", qPrintable(args.at(option + 1)));
            return 2;
        }
        Database probe(*where);
        if (!probe.isOpen() || !probe.tableNames().isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(where->displayText()),
                         probe.isOpen() ? "the database must be empty" : qPrintable(probe.errorText()));
            return 2;
        }
        std::printf("Store: %s\n", qPrintable(where->displayText()));
    }
    std::printf("Building a club of %d fanciers with %d rings each...\n", Fanciers, RingsEach);
    QElapsedTimer build;
    build.start();
    fillClub(dir.path());
    std::printf("(built in %.1f s)\n\n", msSince(build) / 1000);

    QElapsedTimer t;
    t.start();
    auto d1 = std::make_unique<TD1>();
    D1 = d1.get();
    d1->open(dir.path());
    print("start-up: open the database and create D1", msSince(t), "< 300 ms");

    Cursor *fanciers = D1->TSpeler;
    constexpr int Moves = 200;
    t.restart();
    for (int i = 0; i < Moves; ++i)
        fanciers->moveTo((i * 37) % fanciers->recordCount());
    print("move to another fancier (rings re-read, sorted)", msSince(t) / Moves, "< 5 ms");

    constexpr int Searches = 200;
    t.restart();
    for (int i = 0; i < Searches; ++i)
        fanciers->locate(QStringLiteral("Naam"), QStringLiteral("fancier %1 %2").arg(QChar('a' + i % 26)).arg(i % 10),
                         LocateOption::PartialKey | LocateOption::CaseInsensitive);
    print("partial, case-insensitive locate in the fancier list", msSince(t) / Searches, "< 5 ms");

    t.restart();
    {
        Transaction transaction(D1->db());
        D1->TRingen->disableControls(); // as a generated series is written
        for (int i = 0; i < 701; ++i) {
            D1->TRingen->append();
            D1->TRingen->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-24-%1").arg(3000000 + i));
            D1->TRingen->post();
        }
        transaction.commit();
        D1->TRingen->enableControls();
    }
    print("701 ring posts through TRingen, one transaction", msSince(t), "< 300 ms");

    constexpr int Saves = 100;
    t.restart();
    for (int i = 0; i < Saves; ++i) {
        fanciers->moveTo(i);
        fanciers->edit();
        fanciers->setValue(QStringLiteral("Tel1"), QStringLiteral("0%1").arg(470000000 + i));
        fanciers->post();
    }
    print("move to a fancier, change a field and save it", msSince(t) / Saves, "< 16 ms");

    constexpr int Refreshes = 20;
    t.restart();
    for (int i = 0; i < Refreshes; ++i)
        fanciers->refresh();
    print("refresh the list of 2,000 fanciers", msSince(t) / Refreshes, "< 16 ms");

    // The start after the column was added: no ring has its key yet, and
    // the marker asks for them.
    d1.reset();
    Database(*configuredLocation(dir.path())).execStatement(QStringLiteral("UPDATE \"ringen\" SET \"ringsort\" = NULL"));
    QFile marker(TD1::markerFile(dir.path(), false));
    marker.open(QIODevice::WriteOnly);
    marker.write("Temp");
    marker.close();
    t.restart();
    d1 = std::make_unique<TD1>();
    D1 = d1.get();
    d1->open(dir.path());
    print("start-up that fills the sort keys of 300,701 rings", msSince(t), "< 1000 ms");
    return 0;
}
