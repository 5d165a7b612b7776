/*
 * Reads units one after another into one text file. run opens or creates the file, then asks the
 * user to connect a device until they decline. For each device, readUnit works in a fixed order:
 * open the port, send the wake word, fetch the fancier record ('l') and the flight records ('v'),
 * check that exactly one flight matched the filter, then fetch the pigeon records ('g'), pausing
 * between commands. A failed step returns a Unit naming that step, and only a complete unit is
 * written, as one block. writeBlock cuts the file back after a failed write, so the file holds
 * only whole blocks.
 */
#include "readout/FlightDataReadout.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "link/Communicatie.h"
#include "readout/ReadoutLines.h"

using namespace ReadoutRecords;

// The texts a failed Unit carries in step, one for each stage of readUnit.
const QString FlightDataReadout::PortStep = QStringLiteral("port");
const QString FlightDataReadout::StatusStep = QStringLiteral("wake word");
const QString FlightDataReadout::FancierStep = QStringLiteral("fancier record");
const QString FlightDataReadout::FlightStep = QStringLiteral("flight records");
const QString FlightDataReadout::ChoiceStep = QStringLiteral("flight choice");
const QString FlightDataReadout::PigeonStep = QStringLiteral("pigeon records");
const QString FlightDataReadout::FileStep = QStringLiteral("file");

namespace {
const QByteArray wakeWord = QByteArrayLiteral("KWRT");
const QString flightsCaption = QStringLiteral("Reading flights");
constexpr int FileExistsQuestion = 1201;
// Between the commands of one unit.
constexpr int CommandPause = 50;

void errorBox(const QString &text) { messages().messageBox(text, LangString(27), Buttons::Ok, BoxKind::Error); }
} // namespace

FlightDataReadout::FlightDataReadout(SerialLink &link, const QString &filter) : link_(link), filter_(filter) {}

// The port comes from the portIndex hook when set, else from the link's settings hook, else from
// D1->comPoort(); it is 0 when D1 is null.
int FlightDataReadout::currentPort() const
{
    if (portIndex)
        return portIndex();
    if (link_.settings)
        return link_.settings().comPoort;
    return D1 ? D1->comPoort() : 0;
}

void FlightDataReadout::busy(const QString &text) { messages().showBusy(text); }

bool FlightDataReadout::run(const QString &path, FileMode mode)
{
    // Counts only units written to the file, and restarts for each run.
    unitsWritten_ = 0;
    if (!openFile(path, mode))
        return false;
    for (;;) {
        busy(QStringLiteral("Units read into this file so far: %1").arg(unitsWritten_));
        if (messages().messageBox(QStringLiteral("Connect device to read out"), QStringLiteral("Reading out data"),
                                  Buttons::OkCancel)
            != Answer::Ok)
            break;
        const Unit unit = readUnit();
        // unitDone, when set, gets every unit, read or failed. A failure does not end the loop;
        // only declining the prompt does. run answers true once the file was opened.
        if (unitDone)
            unitDone(unit);
    }
    messages().hideBusy();
    file_.close();
    return true;
}

bool FlightDataReadout::openFile(const QString &path, FileMode mode)
{
    file_.close();
    file_.setFileName(path);
    bool append = false;
    // The file counts as existing only when it opens for reading; a file that does not exist is
    // never appended to.
    if (QFile existing(path); existing.open(QIODevice::ReadOnly)) {
        existing.close();
        if (mode == FileMode::Ask) {
            // Says which button appends and which overwrites, in the words the
            // box's buttons show; Enter cancels.
            const Answer a = messages().question(
                LangString(FileExistsQuestion).arg(buttonName(Answer::Yes), buttonName(Answer::No)),
                QStringLiteral("Readout clocks"), Buttons::YesNoCancel, Answer::Cancel);
            if (a == Answer::Cancel)
                return false;
            append = a == Answer::Yes;
        } else {
            // Any mode but Ask and Append overwrites an existing file.
            append = mode == FileMode::Append;
        }
    }
    // No translation of line ends: the lines carry their own CR LF. No
    // buffer either: a block the disk did not take must not wait in one and
    // reach the file later, after it was cut off again.
    const QIODevice::OpenMode how = QIODevice::WriteOnly | QIODevice::Unbuffered
                                    | (append ? QIODevice::Append : QIODevice::Truncate);
    if (!file_.open(how)) {
        errorBox(QStringLiteral("Can't open the file for writing!"));
        return false;
    }
    // The today hook lets the header date be set from outside; without it the current date is
    // used.
    const QDate date = today ? today() : QDate::currentDate();
    // Only a new or overwritten file gets the header; an appended file keeps the one it has. A
    // failed header write closes the file, and run answers false.
    if (!append && !writeBlock(ReadoutLines::headerLine(date) + "\r\n")) {
        file_.close();
        return false;
    }
    return true;
}

// One write straight to the disk; a write that fails, or that the disk took
// only in part, is cut off again, so the file keeps only whole blocks.
bool FlightDataReadout::writeBlock(const QByteArray &block)
{
    // The size before the write is the cut-back point. For example, a 1000-byte file that took
    // only 120 bytes of a 300-byte block is resized back to 1000.
    const qint64 before = file_.size();
    if (file_.write(block) == block.size() && file_.flush())
        return true;
    file_.resize(before);
    errorBox(QStringLiteral("Can't write to the file!"));
    return false;
}

FlightDataReadout::Unit FlightDataReadout::failed(const QString &step)
{
    Unit u;
    u.step = step;
    return u;
}

FlightDataReadout::Unit FlightDataReadout::readUnit()
{
    // Open is called for each unit with the port looked up again.
    if (!link_.Open(currentPort())) {
        // Nothing would ever answer on a port that is not there.
        messages().hideBusy();
        messages().messageBox(LangString(23), LangString(24), Buttons::Ok, BoxKind::Error);
        return failed(PortStep);
    }
    busy(QStringLiteral("Getting Status - Press ESC to stop"));
    if (!wakeUnit())
        return failed(StatusStep);

    // All records stay in memory until every step has passed, so nothing from a failed unit
    // reaches the file.
    QByteArray fancier, flight;
    int matches = 0;
    QList<QByteArray> pigeons;
    link_.Pause(CommandPause);
    busy(QStringLiteral("Getting fancierrecord"));
    if (!fetchFancier(fancier))
        return failed(FancierStep);
    link_.Pause(CommandPause);
    busy(QStringLiteral("Getting flightrecord"));
    if (!fetchFlight(flight, matches))
        return failed(FlightStep);
    if (!judgeMatches(matches))
        return failed(ChoiceStep);
    link_.Pause(CommandPause);
    busy(QStringLiteral("Getting pigeonrecords"));
    if (!fetchPigeons(pigeons))
        return failed(PigeonStep);

    messages().hideBusy();
    if (!writeBlock(ReadoutLines::unitBlock(fancier, flight, pigeons)))
        return failed(FileStep);
    ++unitsWritten_;
    QString done = QStringLiteral("Read-out completed");
    // Above 999 pigeon records, a second line (string 1088) gives the count formatted by
    // languageLocale.
    if (pigeons.size() > 999)
        done += QStringLiteral("\n\n") + LangString(1088).arg(languageLocale().toString(pigeons.size()));
    messages().messageBox(done, QStringLiteral("Read-out"), Buttons::Ok);

    Unit u;
    u.read = true;
    // The fancier code is the six characters at indices 2 to 7 of the blanked fancier record.
    u.fancierCode = ReadoutLines::blankedFancier(fancier).mid(2, 6);
    u.pigeonRecords = int(pigeons.size());
    return u;
}

// The wake word goes out whatever the dialogue: every unit answers it.
bool FlightDataReadout::wakeUnit()
{
    link_.Write(wakeWord);
    // Anything other than SerialLink::Ready ends the unit at the status step.
    if (link_.ReadByte() == SerialLink::Ready)
        return true;
    messages().hideBusy();
    messages().messageBox(LangString(28), LangString(27), Buttons::Ok, BoxKind::Error);
    return false;
}

bool FlightDataReadout::fetchFancier(QByteArray &fancier)
{
    // All three fetches open the same way: the command, the checksum and the acknowledgement. The
    // data follows, and then the device's checksum is verified.
    if (!link_.BeginCommand('l'))
        return false;
    link_.WriteChecksum();
    if (!link_.ReadAck())
        return false;
    if (!link_.Read(fancier, FancierSize)) {
        messages().showMessage(LangString(29)); // the unit stopped sending
        return false;
    }
    return link_.VerifyChecksum();
}

// The rest of a record whose first byte has been read.
bool FlightDataReadout::readRest(char first, int size, QByteArray &record)
{
    QByteArray rest;
    if (!link_.Read(rest, size - 1)) {
        messages().showMessage(LangString(29)); // the unit stopped in the middle of a record
        return false;
    }
    record = first + rest;
    return true;
}

void FlightDataReadout::stopped() { SerialLink::showStopped(); }

bool FlightDataReadout::fetchFlight(QByteArray &flight, int &matches)
{
    if (!link_.BeginCommand('v'))
        return false;
    link_.WriteChecksum();
    if (!link_.ReadAck())
        return false;
    for (int records = 0;; ++records) {
        int first = link_.ReadByte();
        // Filler bytes before a record are skipped and passed to UncountByte. Up to MaxFillers of
        // them in a row are tolerated, and one more ends the read.
        for (int fillers = 0; first == Filler; ++fillers) {
            link_.UncountByte(Filler);
            if (fillers == MaxFillers) {
                messages().showMessage(LangString(29)); // nothing but fillers: no answer
                return false;
            }
            first = link_.ReadByte();
        }
        if (first < 0) { // Escape ended the wait
            stopped();
            return false;
        }
        // records counts the records already read, so once it reaches MaxFlights the next byte
        // must be EndMark.
        if (records == MaxFlights && first != EndMark) {
            messages().messageBox(QStringLiteral("Error : More than %1 flights in device").arg(MaxFlights),
                                  flightsCaption, Buttons::Ok, BoxKind::Error);
            return false;
        }
        QByteArray record;
        // The EndMark record is read in full before the loop ends, so its bytes are taken from the
        // link before the checksum is verified.
        if (!readRest(char(first), FlightSize, record))
            return false;
        if (first == EndMark)
            break;
        // matches counts every matching record, while flight keeps only the last one. judgeMatches
        // accepts the kept record only when it was the sole match.
        if (ReadoutLines::flightMatches(record, filter_)) {
            flight = record; // a later match replaces an earlier one
            ++matches;
        }
    }
    return link_.VerifyChecksum();
}

bool FlightDataReadout::judgeMatches(int matches)
{
    if (matches == 1)
        return true;
    QString text;
    if (matches == 0)
        text = filter_.isEmpty() ? QStringLiteral("Error : No flights found in device")
                                 : QStringLiteral("Error : Flight not found in device - ") + filter_;
    else
        text = filter_.isEmpty() ? QStringLiteral("Error : More than 1 flight in device and none chosen")
                                 : QStringLiteral("Error : More than 1 flight with this name in device");
    messages().messageBox(text, flightsCaption, Buttons::Ok, BoxKind::Error);
    return false;
}

bool FlightDataReadout::fetchPigeons(QList<QByteArray> &pigeons)
{
    if (!link_.BeginCommand('g'))
        return false;
    link_.WriteChecksum();
    if (!link_.ReadAck())
        return false;
    for (;;) {
        const int first = link_.ReadByte();
        if (first < 0) { // Escape ended the wait
            stopped();
            return false;
        }
        if (pigeons.size() == MaxPigeons && first != EndMark) {
            // Taking only part of the list would drop pigeons from the file unseen.
            messages().messageBox(QStringLiteral("Error : More than %1 pigeon records in device").arg(MaxPigeons),
                                  QStringLiteral("Reading pigeons"), Buttons::Ok, BoxKind::Error);
            return false;
        }
        QByteArray record;
        if (!readRest(char(first), PigeonSize, record))
            return false;
        // The EndMark record is read but never stored in pigeons.
        if (first == EndMark)
            break;
        pigeons.append(record);
    }
    return link_.VerifyChecksum();
}
