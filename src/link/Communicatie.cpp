#include "link/Communicatie.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "link/EscapeWatch.h"
#include "link/PortSlots.h"
#include "link/QSerialPortIO.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QThread>

namespace {
const QByteArray wakeWord = QByteArrayLiteral("KWRT");
const QByteArray commandPrefix = QByteArrayLiteral("KWR");
constexpr uint8_t DeviceFrame = 'B';
constexpr uint8_t PcFrame = 'A';
// Zero bytes a device may send before its acknowledgement.
constexpr int MaxLeadingZeros = 20;

constexpr int NoMoreRecords = 5;
constexpr int KeyCAtDevice = 0xFF; // a reading stopped at the device
// The busy text of a long wait for the device, which one Escape ends.
constexpr int WaitingForTheDevice = 1202;

// The text shown for a refused acknowledgement or status byte. Bytes not
// listed are an unknown error (string 32); a wait ended by Escape (-1) is
// told as such, not as a fault of the device.
struct Verdict {
    int byte;
    int text;
};
constexpr Verdict wakeAckTexts[] = {{'C', 30}, {'G', 31}, {0, 29} /* still zeros after 21 reads */, {0xFF, 29}};
constexpr Verdict statusTexts[] = {{32, 33}, {33, 35}, {34, 36}, {35, 34}, {0xFF, 29}};

template <size_t N>
int textFor(const Verdict (&table)[N], int byte)
{
    for (const Verdict &v : table)
        if (v.byte == byte)
            return v.text;
    return 32;
}

void plain(int text) { messages().showMessage(LangString(text)); }

// A port that cannot be opened: the message names the device that failed.
void portUnavailable(int slot)
{
    messages().messageBox(LangString(23) + QStringLiteral("\n") + PortSlots::deviceName(slot), LangString(24),
                          Buttons::Ok);
}
void box(int text, int caption) { messages().messageBox(LangString(text), LangString(caption), Buttons::Ok); }
} // namespace

SerialLink::SerialLink() : port_(std::make_unique<QSerialPortIO>()) { attachIdle(); }

SerialLink::~SerialLink()
{
    if (port_)
        port_->close();
}

void SerialLink::setPort(std::unique_ptr<SerialPortIO> port)
{
    if (port_)
        port_->close();
    port_ = std::move(port);
    attachIdle();
}

void SerialLink::attachIdle()
{
    port_->idle = [] { escapeWatch().idle(); };
}

LinkSettings SerialLink::currentSettings() const
{
    if (settings)
        return settings();
    if (D1)
        return LinkSettings{D1->softwareType(), D1->comPoort()};
    return LinkSettings{};
}

// ---- byte level ----

bool SerialLink::Open(int portIndex)
{
    failed = true;
    const QString device = PortSlots::deviceName(portIndex);
    if (device.isEmpty()) {
        if (port_->isOpen())
            port_->close();
        return false;
    }
    if (!port_->reopen(device))
        return false;
    failed = false;
    return true;
}

void SerialLink::add(const char *bytes, int count)
{
    for (int i = 0; i < count; ++i)
        checksum = uint8_t(checksum + uint8_t(bytes[i]));
}

void SerialLink::Write(const char *bytes, int count)
{
    add(bytes, count);
    if (port_->write(QByteArray(bytes, count)) != count)
        failed = true;
}

void SerialLink::WriteByte(uint8_t b)
{
    const char c = char(b);
    Write(&c, 1);
}

bool SerialLink::Read(char *buffer, int count)
{
    const int got = port_->read(buffer, count);
    if (got < 0)
        return false;
    buffer[count] = 0;
    if (got < count) {
        failed = true;
        shortRead_ = true;
        return false;
    }
    add(buffer, count);
    return true;
}

bool SerialLink::Read(QByteArray &bytes, int count)
{
    QByteArray buffer(count + 1, '\0');
    const bool ok = Read(buffer.data(), count);
    bytes = buffer.left(count);
    return ok;
}

int SerialLink::ReadByte()
{
    QElapsedTimer waiting;
    waiting.start();
    bool noticeShown = false;
    const auto endNotice = [&noticeShown] {
        if (noticeShown)
            messages().hideBusy();
    };
    for (;;) {
        char c = 0;
        const int got = port_->read(&c, 1); // at most 200 ms
        if (got == 1) {
            endNotice();
            checksum = uint8_t(checksum + uint8_t(c));
            return uint8_t(c);
        }
        if (got < 0)
            Pause(200); // no port: wait as a read would before asking again
        if (escapeWatch().escapePressed()) {
            endNotice();
            failed = true;
            return -1;
        }
        noticeLongWait(waiting.elapsed(), noticeShown);
    }
}

// A device that keeps silent looks like a hung program: after half a second
// the busy window tells the user that the program waits and how to stop it.
void SerialLink::noticeLongWait(qint64 waitedMs, bool &shown)
{
    if (shown || waitsOnUser_ || waitShownByScreen || waitedMs < QuietWaitMs || messages().busyShown())
        return;
    // One Escape ends this wait.
    messages().showBusy(LangString(WaitingForTheDevice));
    shown = true;
}

void SerialLink::UncountByte(uint8_t b) { checksum = uint8_t(checksum - b); }

void SerialLink::Pause(int ms)
{
    // Timed to the microsecond: whole milliseconds would lengthen every
    // pause by up to one, several times a command.
    QElapsedTimer clock;
    clock.start();
    const qint64 end = qint64(ms) * 1000;
    for (qint64 left = end; left > 0; left = end - clock.nsecsElapsed() / 1000) {
        escapeWatch().idle();
        QThread::usleep(ulong(std::min<qint64>(left, 10000)));
    }
}

// ---- command dialogue ----

bool SerialLink::BeginCommand(uint8_t command) { return beginCommand(command, true); }

bool SerialLink::beginCommand(uint8_t command, bool offerSettings)
{
    const LinkSettings s = currentSettings();
    if (!Open(s.comPoort)) {
        portUnavailable(s.comPoort);
        if (offerSettings && onPortUnavailable)
            onPortUnavailable();
        return false;
    }
    checksum = 0;
    if (SoftwareType::usesWakeWord(s.softwareType)) {
        Write(wakeWord);
        if (ReadByte() != Ready) {
            box(28, 27);
            return false;
        }
        checksum = 0;
        Write(commandPrefix);
        WriteByte(command);
        return true;
    }
    Pause(10);
    WriteByte(ESC);
    Pause(10);
    WriteByte(PcFrame);
    Pause(100);
    WriteByte(command);
    Pause(100);
    return true;
}

void SerialLink::WriteChecksum() { WriteByte(checksum); }

void SerialLink::showStopped() { messages().showMessage(QStringLiteral("Communication stopped!")); }

void SerialLink::refuse(int byte, int text)
{
    if (byte < 0)
        showStopped();
    else
        plain(text);
}

bool SerialLink::judgeWakeAck(int byte)
{
    if (byte == Ready)
        return true;
    refuse(byte, textFor(wakeAckTexts, byte));
    return false;
}

bool SerialLink::judgeStatus(int status)
{
    if (status == 0)
        return true;
    if (status == NoMoreRecords)
        endOfData = true; // an answer, not a fault: nothing shown
    else if (status == KeyCAtDevice && readingAnswer_)
        stoppedAtDevice = true; // the user ended the reading at the device
    else
        refuse(status, textFor(statusTexts, status));
    return false;
}

bool SerialLink::readEscapeFrameStart(bool escAlreadyRead)
{
    if (!escAlreadyRead) {
        const int b = ReadByte();
        if (b != ESC) {
            refuse(b, 29);
            return false;
        }
    }
    const int b = ReadByte();
    if (b != DeviceFrame) {
        refuse(b, 29);
        return false;
    }
    return judgeStatus(ReadByte());
}

bool SerialLink::ReadAck()
{
    checksum = 0;
    shortRead_ = false;
    if (SoftwareType::usesWakeWord(currentSettings().softwareType)) {
        int b = ReadByte();
        for (int further = 0; b == 0 && further < MaxLeadingZeros; ++further)
            b = ReadByte();
        return judgeWakeAck(b);
    }
    return readEscapeFrameStart(false);
}

bool SerialLink::VerifyChecksum()
{
    // After a short read the sum no longer covers the frame, and a byte that
    // happened to match would pass a broken record as sound.
    int b = 0;
    if (!shortRead_) {
        const int expected = checksum;
        b = ReadByte();
        if (b == expected)
            return true;
    }
    refuse(b, 37);
    return false;
}

bool SerialLink::AwaitReply() { return awaitFrame(false); }

bool SerialLink::AwaitReading() { return awaitFrame(true); }

bool SerialLink::awaitFrame(bool reading)
{
    shortRead_ = false;
    stoppedAtDevice = false;
    const QScopedValueRollback<bool> waitingOnUser(waitsOnUser_, true);
    const QScopedValueRollback<bool> readingAnswer(readingAnswer_, reading);
    for (;;) {
        const int b = ReadByte();
        if (b == ESC)
            break;
        // A wait ended by Escape stops here too: a short tap is taken by the
        // one-byte wait and would otherwise never be seen.
        if (b == -1 || escapeWatch().escapeDown()) {
            showStopped();
            return false;
        }
    }
    checksum = ESC;
    return readEscapeFrameStart(true);
}

bool SerialLink::TestConnection()
{
    const LinkSettings s = currentSettings();
    if (!Open(s.comPoort)) {
        portUnavailable(s.comPoort);
        return false;
    }
    if (SoftwareType::usesWakeWord(s.softwareType)) {
        Write(wakeWord);
        if (ReadByte() != Ready) {
            box(28, 27);
            return false;
        }
        plain(26);
        return true;
    }
    QByteArray clubNumber;
    const bool ok = beginCommand('G', false) && (WriteChecksum(), ReadAck()) && Read(clubNumber, 4)
        && VerifyChecksum();
    plain(ok ? 26 : 25);
    return ok;
}

SerialLink &serialLink()
{
    static SerialLink link;
    return link;
}
