/*
 * Runs the flight-data readout from the command line. The arguments are parsed into Options, the
 * installation's software type is checked, and a FlightDataReadout is driven through a serial port
 * opened on the named device. Message boxes and questions are answered by CommandLineMessages,
 * which turns each "Connect device" question into the next unit, counted by --units or by one
 * Enter per unit on standard input. SilenceWatch stands in for the Escape key and ends a wait once
 * the port has been silent for --wait seconds. The message service and escape watch are swapped in
 * for the readout and put back on every return after the swap.
 */
#include "readout/ReadoutCommandLine.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "link/Communicatie.h"
#include "link/EscapeWatch.h"
#include "link/QSerialPortIO.h"
#include "readout/FlightDataReadout.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
// Printed after every refused command line, and handed out by readoutUsage.
const QByteArray usage =
    "usage: loftmate readout --port DEVICE (--race NAME | --any-race) --out FILE [--append]\n"
    "                        [--units N] [--wait SECONDS]\n";

void printErr(const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }

// The serial port the command line names, whatever port slot the link asks
// for. It notes when the unit was last heard, so that a silent unit ends
// its wait as Escape would on the screen.
class CommandLinePort final : public SerialPortIO {
public:
    // The timer starts at construction, so silentFor has a value even before the first open.
    explicit CommandLinePort(const QString &device) : device_(device) { heard_.start(); }

    // The name the link asks for is ignored and the --port device is always opened; the silence
    // clock restarts so a new open gets the full wait.
    bool open(const QString &) override
    {
        heard_.restart();
        return port_.open(device_);
    }
    void close() override { port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    // Only a read that got bytes counts as hearing the unit; empty reads leave the clock running
    // toward the limit.
    int read(char *buffer, int count) override
    {
        const int got = port_.read(buffer, count);
        if (got > 0)
            heard_.restart();
        return got;
    }
    int write(const QByteArray &bytes) override
    {
        heard_.restart(); // a new request: its answer has the whole wait
        return port_.write(bytes);
    }
    qint64 silentFor() const { return heard_.elapsed(); }

private:
    QString device_;
    QSerialPortIO port_;
    QElapsedTimer heard_;
};

// No keyboard: a wait for the unit ends after the port's one-byte reads
// have found nothing for the given time.
class SilenceWatch final : public EscapeWatch {
public:
    // With a limit of 10000 ms, escapePressed turns true once 10 s have passed since the last
    // open, write or non-empty read. The port is held by reference and must outlive the watch.
    SilenceWatch(const CommandLinePort &port, int limitMs) : port_(port), limitMs_(limitMs) {}
    bool escapePressed() override { return port_.silentFor() >= limitMs_; }
    // Down and pressed are the same test, so a wait that checks either one ends on silence.
    bool escapeDown() override { return escapePressed(); }

private:
    const CommandLinePort &port_;
    int limitMs_;
};

// Questions answered from the command line, messages to standard error.
class CommandLineMessages final : public MessageService {
public:
    // A count given by --units. With 0 the first connect question is answered Cancel, so no unit
    // is read.
    int unitsLeft = -1; // -1: one unit per line on standard input
    int unitNumber = 0;
    // Cleared at each new unit, so a failed unit's line carries only the last message shown while
    // that unit was read.
    QString lastMessage; // of the unit in progress

    void showMessage(const QString &text) override { note(text); }
    // The connect question is recognised by its exact text. Any other box is printed; boxes with
    // Yes/No buttons are answered No, and all others Ok.
    Answer messageBox(const QString &text, const QString &, Buttons buttons, BoxKind) override
    {
        if (text == QLatin1String("Connect device to read out"))
            return nextUnit() ? Answer::Ok : Answer::Cancel;
        note(text);
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::No : Answer::Ok;
    }
    // Nothing can be typed in on the command line, so every input box answers no value.
    std::optional<QString> inputBox(const QString &, const QString &) override { return std::nullopt; }
    void showError(const QString &text) override { note(text); }
    void showBusy(const QString &) override {}
    void hideBusy() override {}

private:
    void note(const QString &text)
    {
        // Messages are flattened to one line, so each shows as a single "loftmate:" line on
        // standard error.
        lastMessage = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
        printErr(QStringLiteral("loftmate: ") + lastMessage);
    }
    // Answers false, which becomes Cancel and ends the readout, once the count is used up or
    // standard input ends; with --units 2 the answers are true, true, then false. unitNumber
    // counts only the units agreed to, so it names the unit that the next unitDone reports.
    bool nextUnit()
    {
        lastMessage.clear();
        if (unitsLeft >= 0) {
            if (unitsLeft == 0)
                return false;
            --unitsLeft;
        } else {
            std::fprintf(stderr, "Connect unit %d and press Enter (end of input ends the readout)\n", unitNumber + 1);
            std::string line;
            if (!std::getline(std::cin, line))
                return false;
        }
        ++unitNumber;
        return true;
    }
};

struct Options {
    QString port, race, out;
    bool anyRace = false, append = false;
    int units = -1;
    // Ten seconds, kept in milliseconds like every wait here.
    int waitMs = 10000;
};

// False (with the reason printed) for a command line that cannot run.
bool parse(const QStringList &arguments, Options &o)
{
    QCommandLineParser p;
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("DEVICE"));
    const QCommandLineOption race(QStringLiteral("race"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption anyRace(QStringLiteral("any-race"));
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption append(QStringLiteral("append"));
    const QCommandLineOption units(QStringLiteral("units"), QString(), QStringLiteral("N"));
    const QCommandLineOption wait(QStringLiteral("wait"), QString(), QStringLiteral("SECONDS"));
    p.addOptions({port, race, anyRace, out, append, units, wait});
    auto refuse = [](const QString &why) {
        printErr(QStringLiteral("loftmate readout: ") + why);
        std::fputs(usage.constData(), stderr);
        return false;
    };
    if (!p.parse(arguments))
        return refuse(p.errorText());
    // The one positional argument expected is the command word itself; anything after it is named
    // in the refusal.
    if (p.positionalArguments().size() != 1)
        return refuse(QStringLiteral("unexpected argument: %1").arg(p.positionalArguments().mid(1).join(QLatin1Char(' '))));
    if (!p.isSet(port) || !p.isSet(out))
        return refuse(QStringLiteral("--port and --out are needed"));
    // Equal isSet values mean both options or neither were given, and exactly one is needed.
    if (p.isSet(race) == p.isSet(anyRace))
        return refuse(QStringLiteral("give either --race NAME or --any-race"));
    o.port = p.value(port);
    o.out = p.value(out);
    o.race = p.value(race);
    o.anyRace = p.isSet(anyRace);
    o.append = p.isSet(append);
    bool ok = true;
    // The comma expression stores the count before testing it. A non-number or a negative count is
    // refused, while 0 is accepted.
    if (p.isSet(units) && ((o.units = p.value(units).toInt(&ok)), !ok || o.units < 0))
        return refuse(QStringLiteral("--units needs a count"));
    if (p.isSet(wait)) {
        const double seconds = p.value(wait).toDouble(&ok);
        if (!ok || seconds <= 0)
            return refuse(QStringLiteral("--wait needs a number of seconds"));
        // Fractions are allowed: --wait 2.5 gives 2500 ms.
        o.waitMs = int(seconds * 1000);
    }
    // A blank name is refused, because an empty filter would take whatever single flight the unit
    // holds, which only --any-race should ask for.
    if (!o.anyRace && o.race.trimmed().isEmpty())
        return refuse(QStringLiteral("--race needs a name (or use --any-race)"));
    return true;
}

// The software type of this installation, from the club database. A
// folder without one has none chosen yet: no database is made to say so.
int installedSoftwareType()
{
    // Only a local location, not a server, whose file does not exist is answered without opening
    // anything.
    const auto location = configuredLocation(dataDirectory());
    if (location && !location->isServer() && !QFileInfo::exists(location->file()))
        return SoftwareType::None;
    TD1 data;
    // D1 points at this local object only while the open and the type query run. It is reset
    // before the object goes out of scope.
    D1 = &data;
    const bool ready = data.open() == TD1::OpenResult::Ready;
    const int type = ready ? data.softwareType() : SoftwareType::None;
    D1 = nullptr;
    // -2 marks a database that could not be opened, kept apart from any type value.
    return ready ? type : -2;
}

QString unitLine(int number, const FlightDataReadout::Unit &u, const QString &why)
{
    // Gives for example "unit 2: read 123456, 14 pigeon records"; the count includes records left
    // out of the file.
    if (u.read)
        return QStringLiteral("unit %1: read %2, %3 pigeon records")
            .arg(number)
            .arg(QString::fromLatin1(u.fancierCode))
            .arg(u.pigeonRecords);
    // When no message was shown for the failed unit, "no answer" takes the place of the reason.
    return QStringLiteral("unit %1: failed at the %2: %3").arg(number).arg(u.step, why.isEmpty() ? QStringLiteral("no answer") : why);
}
} // namespace

QByteArray readoutUsage() { return usage; }

QByteArray readoutHelp()
{
    return "readout: reads the clocked flight out of one timing unit after the other into FILE,\n"
           "without any window. Connect a unit and press Enter for each (end of input ends the\n"
           "readout), or give --units N. --race NAME takes the flight of that name, --any-race\n"
           "the one flight in the unit. FILE is overwritten (with a new header line) unless\n"
           "--append is given. A unit silent for --wait seconds (default 10) is given up.\n"
           "One line per unit on standard output; messages and prompts on standard error.\n"
           "Exit status 0 when every unit was read, 1 when one failed, 2 for a wrong call.\n";
}


int runReadoutCommand(int argc, char **argv, const std::function<bool()> &claimDataFolder)
{
    // The application object is made first, since the arguments below are taken from it.
    QCoreApplication app(argc, argv);
    loadLanguageQuietly();
    Options o;
    QStringList arguments = app.arguments();
    if (!parse(arguments, o))
        return 2;

    CommandLineMessages shown;
    // Installed before claimDataFolder, so anything it or the database open reports goes to
    // standard error. The previous service is restored on every return after this point.
    MessageService *previous = setMessageService(&shown);
    if (!claimDataFolder()) {
        setMessageService(previous);
        return 1;
    }
    const int type = installedSoftwareType();
    // With -2 the program exits with status 2 and no further line. A type that does not use
    // international rings is explained, shown as "none chosen yet" when the type is negative.
    if (type == -2 || !SoftwareType::usesInternationalRings(type)) {
        if (type != -2)
            printErr(QStringLiteral("loftmate readout: the flight-data readout is for software types 3, 5 and 6; "
                                    "this installation has %1").arg(type < 0 ? QStringLiteral("none chosen yet") : QString::number(type)));
        setMessageService(previous);
        return 2;
    }
    // Set only after the checks, so the count is used up by the readout's own connect questions.
    shown.unitsLeft = o.units;

    SerialLink link;
    // The watch keeps a reference to the port object. Moving the unique_ptr into the link hands
    // over ownership but leaves that same object in place.
    auto port = std::make_unique<CommandLinePort>(o.port);
    SilenceWatch silence(*port, o.waitMs);
    EscapeWatch *previousWatch = setEscapeWatch(&silence);
    link.setPort(std::move(port));
    // portIndex is left unset, so the readout takes its port slot from these settings;
    // CommandLinePort opens the --port device whatever that slot is.
    link.settings = [type] { return LinkSettings{type, 0}; };

    FlightDataReadout readout(link, o.anyRace ? QString() : o.race);
    bool allRead = true;
    // unitNumber was raised when this unit was agreed to, so it numbers the report line. Flushing
    // lets a script follow each unit as it ends.
    readout.unitDone = [&](const FlightDataReadout::Unit &u) {
        allRead = allRead && u.read;
        std::printf("%s\n", qPrintable(unitLine(shown.unitNumber, u, u.read ? QString() : shown.lastMessage)));
        std::fflush(stdout);
    };
    const bool started = readout.run(o.out, o.append ? FlightDataReadout::FileMode::Append
                                                     : FlightDataReadout::FileMode::Overwrite);
    setEscapeWatch(previousWatch);
    setMessageService(previous);
    // Status 0 needs the readout started and no failed unit. When no unit was connected at all,
    // allRead stays true and a started readout exits 0.
    return started && allRead ? 0 : 1;
}
