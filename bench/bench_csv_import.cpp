// Imports CSV lists of 2,000 to 100,000 fanciers into an empty club, then
// the same list again (every row an update by licence), and prints the
// times beside the target for 100,000: under 10 s (wall clock, and the
// processor time of the program beside it).
#include "base/Messages.h"
#include "data/Data1.h"
#include "transfer/CsvExchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {
void writeList(const QString &fileName, int count, const QString &town = QStringLiteral("TOWN"))
{
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    file.write("Licentie;Naam;Adres;Postcode;Gemeente;Coordx;Coordy;Tel1;Opmerking\r\n");
    for (int f = 1; f <= count; ++f)
        file.write(QStringLiteral("\"%1\";\"FANCIER %2\";\"STREET %3\";\"0%4\";\"%9 %5\";\"%6\";\"%7\";\"0471 %8\";\"a remark\"\r\n")
                       .arg(f, 8, 10, QLatin1Char('0'))
                       .arg(f)
                       .arg(f % 300)
                       .arg(1000 + f % 9000)
                       .arg(f % 40)
                       .arg(50000 + f % 1000)
                       .arg(3000 + f % 1000)
                       .arg(f)
                       .arg(town)
                       .toUtf8());
}

double seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }
double processorSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A count on the command line measures that list alone.
    QList<int> counts{2000, 8000, 16000, 100000};
    if (argc > 1)
        counts = {QByteArray(argv[1]).toInt()};
    std::printf("%-10s %20s %20s\n", "fanciers", "new (s, cpu)", "updated (s, cpu)");
    for (const int count : counts) {
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("fanciers.csv"));
        writeList(list, count);
        TD1 d1;
        D1 = &d1;
        d1.open(dir.filePath(QStringLiteral("data"))); // a fresh installation with one club
        // The second pass changes every fancier's town: each row is written.
        const QString changed = dir.filePath(QStringLiteral("changed.csv"));
        writeList(changed, count, QStringLiteral("VILLAGE"));
        QElapsedTimer t;
        t.start();
        double cpu = processorSeconds();
        const int added = CsvExchange::importFanciers(d1, list);
        const double addedIn = seconds(t), addedCpu = processorSeconds() - cpu;
        t.restart();
        cpu = processorSeconds();
        const int updated = CsvExchange::importFanciers(d1, changed);
        const double updatedIn = seconds(t), updatedCpu = processorSeconds() - cpu;
        if (added != count || updated != count || d1.TSpeler->recordCount() != count) {
            std::printf("%d rows: %d added, %d updated, %d stored\n", count, added, updated, d1.TSpeler->recordCount());
            return 1;
        }
        std::printf("%-10d %12.2f %7.2f %12.2f %7.2f%s\n", count, addedIn, addedCpu, updatedIn, updatedCpu,
                    count == 100000 ? "   (target < 10 s)" : "");
        D1 = nullptr;
    }
    return 0;
}
