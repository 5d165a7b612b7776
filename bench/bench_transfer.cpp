// Uploads and downloads a fancier with 100 rings in each transfer family
// against loftmate-sim over a pseudo-terminal, and prints per run the time
// measured beside two floors: the sum of the pauses the device dialogue
// mandates, and that sum plus every byte sent and received at 9600 baud
// with 8 data bits and 2 stop bits (11 bits a byte: 872.7 bytes a second).
#include "base/Messages.h"
#include "data/Data1.h"
#include "link/Communicatie.h"
#include "races/RaceListTransfer.h"
#include "rings/FancierDownload.h"
#include "rings/FancierTransfer.h"
#include "rings/FancierUpload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int Rings = 100;
constexpr double BytesPerSecond = 9600.0 / 11.0;

// Answers Yes to the download's question and shows nothing.
class QuietYes final : public MessageService {
public:
    QStringList shown;
    void showMessage(const QString &text) override { shown << text; }
    Answer messageBox(const QString &text, const QString &, Buttons, BoxKind) override
    {
        shown << text;
        return Answer::Yes;
    }
    std::optional<QString> inputBox(const QString &, const QString &) override { return std::nullopt; }
    void showError(const QString &text) override { shown << text; }
    void showBusy(const QString &) override {}
    void hideBusy() override {}
};

// What the protocol itself needs: mandated pauses (ms) and bytes on the line.
struct Floor {
    double pausesMs = 0;
    int bytes = 0;
    double withBytesMs() const { return pausesMs + bytes * 1000.0 / BytesPerSecond; }
};

// The escape dialogue's command start: 10 + 10 + 100 + 100 ms.
constexpr int EscapeStart = 220;

Floor ringByRingUpload(int n)
{
    Floor f;
    f.pausesMs = EscapeStart                                  // G
        + FancierUpload::PauseBeforeRing + EscapeStart        // A
        + n * (FancierUpload::PauseBeforeRing + EscapeStart)  // O
        + FancierUpload::PauseBeforeRing + EscapeStart;       // Q
    f.bytes = (4 + 8) + (4 + 100 + 4) + n * (4 + 24 + 4) + (4 + 4);
    return f;
}

Floor ringByRingDownload(int n)
{
    const int pause = FancierDownload::PauseBeforeCommand;
    Floor f;
    f.pausesMs = EscapeStart + 2 * (pause + EscapeStart) + (n + 1) * (pause + EscapeStart);
    f.bytes = (4 + 8) + (4 + 104) + (4 + 4) + n * (6 + 26) + (6 + 3);
    return f;
}

Floor listUpload(int n)
{
    Floor f;
    f.pausesMs = RaceList::PauseAfterCommand + RaceList::RaceCount * RaceList::PauseBeforeFlag
        + RaceList::PauseAfterList + FancierUpload::PauseAfterFancierList + FancierUpload::PauseBeforeRingCount;
    const int wake = 4 + 1, ack = 2; // the wake word and its answer; 'O' and checksum
    f.bytes = (wake + 4 + RaceList::RaceCount + 1 + ack) + (wake + 4 + 102 + 1 + ack)
        + (wake + 4 + 2 + n * 20 + 3 + 1 + ack);
    return f;
}

Floor listDownload(int n)
{
    Floor f;
    f.pausesMs = FancierDownload::PauseBeforeCommand;
    const int wake = 4 + 1;
    f.bytes = (wake + 5 + 1 + 102 + 1) + (wake + 5 + 1 + 2 + n * 20 + 1);
    return f;
}

bool startSimulator(QProcess &sim, int type)
{
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/loftmate-sim"),
              {QStringLiteral("--type"), QString::number(type), QStringLiteral("--log"), QStringLiteral("/dev/null")});
    if (!sim.waitForStarted(5000))
        return false;
    while (sim.waitForReadyRead(5000)) {
        while (sim.canReadLine()) {
            const QByteArray line = sim.readLine().trimmed();
            if (line.startsWith("device ")) {
                qputenv("LOFTMATE_PORT_COM1", line.mid(7));
                return true;
            }
        }
    }
    return false;
}

void fillFancier(int type)
{
    Cursor *s = D1->TSpeler;
    s->append();
    s->setValue(QStringLiteral("Naam"), QStringLiteral("JANSSENS"));
    s->setValue(QStringLiteral("Licentie"), type == 0 ? QStringLiteral("123456/72") : QStringLiteral("0123/4567"));
    s->post();
    Cursor &rings = FancierTransfer::rings(type);
    Transaction t(D1->db());
    for (int i = 0; i < Rings; ++i) {
        rings.append();
        rings.setValue(QStringLiteral("DBRing"), QStringLiteral("BE-98-%1").arg(1000000 + i));
        rings.setValue(QStringLiteral("ELRing"), QStringLiteral("%1").arg(0x0A000000 + i, 8, 16, QLatin1Char('0')).toUpper());
        rings.setValue(QStringLiteral("Geslacht"), i % 2 == 0);
        rings.post();
    }
    t.commit();
}

void report(const char *what, qint64 measuredMs, const Floor &floor, bool ok)
{
    std::printf("%-28s %9lld ms   pauses %8.0f ms   pauses+bytes %8.0f ms   ratio %.3f %s\n", what,
                static_cast<long long>(measuredMs), floor.pausesMs, floor.withBytesMs(),
                double(measuredMs) / floor.withBytesMs(), ok ? "" : "  FAILED");
    std::fflush(stdout);
}

bool runFamily(int type, const char *name)
{
    QTemporaryDir dir;
    QProcess sim;
    if (!dir.isValid() || !startSimulator(sim, type)) {
        std::fprintf(stderr, "bench_transfer: loftmate-sim did not start\n");
        return false;
    }
    TD1 d1;
    D1 = &d1;
    if (d1.open(dir.path()) != TD1::OpenResult::Ready)
        return false;
    d1.TSettings->first();
    d1.TSettings->edit();
    d1.TSettings->setValue(QStringLiteral("TypeSoftware"), type);
    d1.TSettings->post();
    fillFancier(type);

    SerialLink link;
    link.settings = [type] { return LinkSettings{type, 0}; };
    const bool ringByRing = FancierTransfer::ringByRing(type);
    QElapsedTimer clock;
    clock.start();
    const bool up = FancierUpload::upload(link);
    report((std::string(name) + " upload").c_str(), clock.elapsed(),
           ringByRing ? ringByRingUpload(Rings) : listUpload(Rings), up);
    clock.start();
    const bool down = FancierDownload::download(link);
    report((std::string(name) + " download").c_str(), clock.elapsed(),
           ringByRing ? ringByRingDownload(Rings) : listDownload(Rings), down && FancierTransfer::rings(type).recordCount() == Rings);
    link.Open(-1);
    sim.kill();
    sim.waitForFinished(3000);
    D1 = nullptr;
    return up && down;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QuietYes quiet;
    setMessageService(&quiet);
    std::printf("%d rings a fancier against loftmate-sim on a pseudo-terminal\n", Rings);
    const bool ok = runFamily(0, "ring by ring (type 0)") && runFamily(1, "list (type 1)");
    setMessageService(nullptr);
    return ok ? 0 : 1;
}
