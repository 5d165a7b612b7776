// Writes an older installation of 2,000 fanciers with 150 rings each
// (300,000 rings) as table files and prints how long the import takes:
// reading the files in the reader process, converting the texts and writing
// every record with its sort key in one transaction. The processor time is
// this process's alone: the reader's work shows in the wall clock.
#include "data/Data1.h"
#include "data/Tables.h"
#include "transfer/ParadoxFixture.h"
#include "transfer/ParadoxImport.h"
#include "transfer/ParadoxReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {
constexpr int Fanciers = 2000;
constexpr int RingsEach = 150;

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }
// Processor time: on a loaded machine the wall clock also counts the waits for a core.
double cpuMsSince(std::clock_t start) { return double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC; }
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir old, data;
    QElapsedTimer timer;
    timer.start();
    QList<QVariantList> fanciers, rings;
    for (int f = 1; f <= Fanciers; ++f) {
        fanciers << QVariantList{f, 1, QStringLiteral("0123/%1").arg(f), QStringLiteral("Liefhebber Müller %1").arg(f),
                                 QStringLiteral("Straße %1").arg(f), "9000", "Gent", "", "", "", "", "", "", 1, QVariant()};
        for (int r = 0; r < RingsEach; ++r)
            rings << QVariantList{(f - 1) * RingsEach + r + 1, f, r + 1,
                                  QStringLiteral("BE-%1-%2").arg(10 + r % 15).arg(f * 1000 + r, 7, 10, QLatin1Char('0')),
                                  QStringLiteral("%1").arg(f * 1000 + r, 8, 16, QLatin1Char('0')).toUpper(), r % 2 == 0};
    }
    ParadoxFixture::write(QDir(old.path()).filePath("Speler.DB"), Tables::speler(), fanciers);
    ParadoxFixture::write(QDir(old.path()).filePath("ringen.db"), Tables::ringen(), rings, {"ringsort"});
    std::printf("writing the table files (not measured)            %9.0f ms\n", msSince(timer));

    timer.restart();
    std::clock_t cpu = std::clock();
    {
        ParadoxReader file(QDir(old.path()).filePath("ringen.db"));
        QVariantList record;
        while (file.next(record)) {
        }
    }
    std::printf("reading the ring file alone                        %9.0f ms   (processor %.0f ms)\n", msSince(timer),
                cpuMsSince(cpu));

    TD1 d1;
    d1.open(data.path());
    timer.restart();
    cpu = std::clock();
    const auto found = ParadoxImport::findTables(old.path());
    qint64 reported = 0;
    ParadoxImport::importTables(d1.db(), found, [&](qint64 done, qint64) { reported = done; });
    const double ms = msSince(timer);
    std::printf("import of %d fanciers and %d rings               %9.0f ms   (processor %.0f ms; target 10000 ms)\n",
                Fanciers, Fanciers * RingsEach, ms, cpuMsSince(cpu));
    return reported == Fanciers * (RingsEach + 1) ? 0 : 1;
}
