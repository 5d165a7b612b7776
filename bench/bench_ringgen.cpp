// How long generating a series of 701 rings for one fancier takes, through
// the ring cursor with its save rules, as the ring generation screen does.
#include "base/Messages.h"
#include "data/Data1.h"
#include "rings/RingGeneration.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

// Opens a fresh data folder, adds one fancier and times five generations of the series BE 99
// 0000001 to 0000701 through TRingen, printing the mean and the worst run; exits 1 when opening or
// a generation fails, 2 when the worst run reaches 300 ms, else 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    TD1 d1;
    D1 = &d1;
    if (d1.open(dir.path()) != TD1::OpenResult::Ready) {
        std::fprintf(stderr, "cannot open the data folder\n");
        return 1;
    }
    Cursor *settings = d1.TSettings;
    settings->first();
    settings->edit();
    // TypeSoftware is set to 0 in the settings record before the fancier and its rings are added.
    settings->setValue(QStringLiteral("TypeSoftware"), 0);
    settings->post();
    d1.TSpeler->append();
    d1.TSpeler->setValue(QStringLiteral("Naam"), QStringLiteral("JANSSENS"));
    d1.TSpeler->post();

    RingSeries series;
    series.country = QStringLiteral("BE");
    series.year = QStringLiteral("99");
    series.from = QStringLiteral("0000001");
    series.till = QStringLiteral("0000701");
    const int runs = 5;
    qint64 worst = 0, total = 0;
    for (int run = 0; run < runs; ++run) {
        // The first run writes into an empty ring table; runs 1 to 4 set overwrite, because the
        // same 701 numbers already exist by then.
        series.overwrite = run > 0;
        QElapsedTimer timer;
        timer.start();
        if (!generateRings(*d1.TRingen, series, 0)) {
            std::fprintf(stderr, "generation failed\n");
            return 1;
        }
        const qint64 ms = timer.elapsed();
        worst = qMax(worst, ms);
        total += ms;
    }
    std::printf("bench_ringgen: 701 rings, %d runs: mean %lld ms, worst %lld ms (target under 300 ms)\n", runs,
                total / runs, worst);
    D1 = nullptr;
    return worst < 300 ? 0 : 2;
}
