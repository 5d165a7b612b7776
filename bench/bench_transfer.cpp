// Uploads and downloads a fancier with 100 rings in each transfer family
// against loftmate-sim on a pseudo-terminal, the simulator sending each of
// its bytes at the line rate (--pace: 11 bit times at 9600 baud). Prints per
// run the time measured, the floor a pseudo-terminal can show (the pauses
// the device dialogue mandates plus the device's bytes at the line rate;
// the program's own bytes go through a pseudo-terminal at once) and their
// ratio. Target: a ratio of at most 1.05. With --log FILE the simulator's
// frame logs, which time every byte, are kept beside FILE.
#include "base/Messages.h"
#include "data/Data1.h"
#include "link/Communicatie.h"
#include "races/RaceListTransfer.h"
#include "rings/FancierDownload.h"
#include "rings/FancierTransfer.h"
#include "rings/FancierUpload.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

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

// What the protocol itself needs: mandated pauses (ms) and the device's
// bytes, which a paced simulator sends at the line rate.
struct Floor {
    double pausesMs = 0;
    int deviceBytes = 0;
    double ms() const { return pausesMs + deviceBytes * 1000.0 / BytesPerSecond; }
};

// The escape dialogue's command start: 10 + 10 + 100 + 100 ms.
constexpr int EscapeStart = 220;
// Escape dialogue: ESC 'B', the status and the checksum byte around the data.
constexpr int EscapeFrame = 4;
// Wake-word dialogue: 'O' to the wake word, then 'O' and the checksum byte.
constexpr int WakeFrame = 3;

Floor ringByRingUpload(int n)
{
    Floor f;
    f.pausesMs = EscapeStart                                  // G
        + FancierUpload::PauseBeforeRing + EscapeStart        // A
        + n * (FancierUpload::PauseBeforeRing + EscapeStart)  // O
        + FancierUpload::PauseBeforeRing + EscapeStart;       // Q
    f.deviceBytes = (EscapeFrame + 4) + EscapeFrame + n * EscapeFrame + EscapeFrame;
    return f;
}

Floor ringByRingDownload(int n)
{
    const int pause = FancierDownload::PauseBeforeCommand;
    Floor f;
    f.pausesMs = EscapeStart + 2 * (pause + EscapeStart) + (n + 1) * (pause + EscapeStart);
    // G, B, R, n times P, and the end of the list: ESC 'B' 5 (its checksum
    // byte is not waited for).
    f.deviceBytes = (EscapeFrame + 4) + (EscapeFrame + 100) + EscapeFrame + n * (EscapeFrame + 22) + 3;
    return f;
}

Floor listUpload(int racesInUse)
{
    Floor f;
    f.pausesMs = RaceList::PauseAfterCommand + RaceList::RaceCount * RaceList::PauseBeforeFlag
        + racesInUse * RaceList::PauseBeforeName + RaceList::PauseAfterList + FancierUpload::PauseAfterFancierList
        + FancierUpload::PauseBeforeRingCount;
    f.deviceBytes = 3 * WakeFrame; // V, L, R: the device answers each with 'O' alone
    return f;
}

Floor listDownload(int n)
{
    Floor f;
    f.pausesMs = FancierDownload::PauseBeforeCommand;
    f.deviceBytes = (WakeFrame + 102) + (WakeFrame + 2 + n * 20);
    return f;
}

int racesInUse()
{
    Cursor &races = *D1->TVluchten;
    int inUse = 0;
    for (races.first(); !races.eof(); races.next())
        inUse += races.boolean(QStringLiteral("InGebruik")) ? 1 : 0;
    return inUse;
}

// Where the simulator writes its frame log: the file given with --log
// (the type is put before its name), else nowhere.
QString simulatorLog(int type)
{
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--log"));
    if (at < 0 || at + 1 >= args.size())
        return QStringLiteral("/dev/null");
    const QFileInfo file(args.at(at + 1));
    return file.dir().filePath(QStringLiteral("type%1-").arg(type) + file.fileName());
}

bool startSimulator(QProcess &sim, int type)
{
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/loftmate-sim"),
              {QStringLiteral("--type"), QString::number(type), QStringLiteral("--pace"), QStringLiteral("--log"),
               simulatorLog(type)});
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

void report(const std::string &what, qint64 measuredMs, const Floor &floor, bool ok)
{
    std::printf("%-28s paced %7lld ms   floor %7.0f ms (pauses %6.0f ms + %5d device bytes)   ratio %.3f%s\n",
                what.c_str(), static_cast<long long>(measuredMs), floor.ms(), floor.pausesMs, floor.deviceBytes,
                double(measuredMs) / floor.ms(), ok ? "" : "   FAILED");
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
    report(std::string(name) + " upload", clock.elapsed(),
           ringByRing ? ringByRingUpload(Rings) : listUpload(racesInUse()), up);
    clock.start();
    const bool down = FancierDownload::download(link);
    report(std::string(name) + " download", clock.elapsed(),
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
    std::printf("%d rings a fancier against loftmate-sim --pace on a pseudo-terminal\n", Rings);
    const bool ok = runFamily(0, "ring by ring (type 0)") && runFamily(1, "list (type 1)");
    setMessageService(nullptr);
    return ok ? 0 : 1;
}
