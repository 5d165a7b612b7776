/*
 * Builds frames from the line one byte at a time: a prefix (ESC 'A' when escape, "KWR" when wake),
 * the command byte, its data, then a checksum byte. The command is looked up in the dialogue's
 * table and the reply goes out through send, after the faults in the list have had their turn. A
 * handler answering nothing leaves its row waiting until event() brings a chip, a badge or the key
 * "C"; events with nothing waiting are held in atAntenna for takeHeld. Bytes outside any frame are
 * gathered and logged as junk before the next frame.
 */
#include "Device.h"

#include <QRegularExpression>

namespace {
constexpr char ESC = 0x1B;
constexpr int ChecksumErrorStatus = 32;
constexpr int UnknownStatus = 99;   // the program shows "unknown error"
constexpr char ChecksumErrorAck = 'C';
constexpr char UnknownAck = 'E';

// The sum is taken modulo 256: 0xF0 and 0x20 give 0x110, kept as 0x10.
char sum(const QByteArray &bytes)
{
    unsigned s = 0;
    for (char c : bytes)
        s += uint8_t(c);
    return char(s & 0xFF);
}
} // namespace

Device::Device(Dialogue d) : dialogue(d) {}

// Both tables are function-level statics, so row_ and waiting_ may point into them.
const std::vector<CommandRow> &Device::table() const
{
    return dialogue == Dialogue::Escape ? escapeCommands() : wakeCommands();
}

QString Device::hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// Leaves waiting_, junk_ and sinceFrame_ alone, so a waiting command outlives the next frame.
void Device::reset()
{
    state_ = State::Idle;
    frame_.clear();
    frameLog_.clear();
    row_ = nullptr;
    dataLeft_ = 0;
}

void Device::flushJunk()
{
    if (!junk_.isEmpty() && log)
        log(QStringLiteral("RX %1 | junk").arg(junk_.join(QLatin1Char(' '))));
    junk_.clear();
}

void Device::receive(char byte, double delayMs)
{
    const bool escape = dialogue == Dialogue::Escape;
    const QByteArray prefix = escape ? QByteArrayLiteral("\x1b" "A") : QByteArrayLiteral("KWR");
    const QString logged = QStringLiteral("%1+%2").arg(uint8_t(byte), 2, 16, QLatin1Char('0')).arg(delayMs, 0, 'f', 2);
    // The prefix check below has already put "KWR" into junk_, so on the 'T' the whole wake word
    // is logged as one line.
    if (escape && answersWakeWord && state_ == State::Idle) {
        sinceFrame_ = (sinceFrame_ + byte).right(4);
        if (sinceFrame_ == "KWRT") {
            junk_ << logged;
            if (log)
                log(QStringLiteral("RX %1 | wake word").arg(junk_.join(QLatin1Char(' '))));
            junk_.clear();
            sinceFrame_.clear();
            reply(Reply{}, false, QStringLiteral("ready"));
            return;
        }
    }
    // A byte that breaks the prefix sends the partial frame to junk; if it is itself the first
    // prefix byte it opens a new frame, so in wake "KWKWR" is junk "KW" and a frame "KWR".
    if ((state_ == State::Idle || state_ == State::Prefix) && byte != prefix.at(frame_.size())) {
        junk_ << frameLog_;
        reset();
        if (byte != prefix.at(0)) {
            junk_ << logged;
            return;
        }
    }
    // Junk is logged only when a frame starts, so a run of it makes one line.
    if (state_ == State::Idle)
        flushJunk();
    frame_.append(byte);
    frameLog_ << logged;
    switch (state_) {
    case State::Idle:
    case State::Prefix:
        state_ = frame_.size() == prefix.size() ? State::Command : State::Prefix;
        return;
    case State::Command: {
        if (!escape && byte == 'T') { // the wake word: the device is there
            if (log)
                log(QStringLiteral("RX %1 | wake word").arg(frameLog_.join(QLatin1Char(' '))));
            reset();
            reply(Reply{}, false, QStringLiteral("ready"));
            return;
        }
        // An unknown byte leaves row_ null and no data is expected, so the next byte is read as
        // the checksum; with duplicate rows the last one wins.
        row_ = nullptr;
        for (const CommandRow &c : table())
            if (c.command == byte)
                row_ = &c;
        dataLeft_ = row_ ? dataLengthSoFar() : 0;
        state_ = dataLeft_ > 0 ? State::Data : State::Checksum;
        return;
    }
    case State::Data:
        // The length of variable data is judged again with every byte.
        dataLeft_ = dataLengthSoFar() - int(frame_.size() - prefixLength() - 1);
        // With 'K' and a count of 2, 41 bytes are wanted; after the count byte 40 remain.
        if (dataLeft_ <= 0)
            state_ = State::Checksum;
        return;
    case State::Checksum:
        frameComplete();
        return;
    }
}

// Called only while row_ is set; the length function sees just the data bytes.
int Device::dataLengthSoFar() const
{
    if (!row_->dataLengthOf)
        return row_->dataLength;
    return row_->dataLengthOf(*this, frame_.mid(prefixLength() + 1));
}

void Device::frameComplete()
{
    // Copies what it needs and resets first, so the parser is idle for the next frame whatever the
    // handler does.
    const QByteArray frame = frame_;
    const QString bytes = frameLog_.join(QLatin1Char(' '));
    const CommandRow *row = row_;
    const int prefixLength = this->prefixLength();
    const char command = frame.at(prefixLength);
    reset();
    // The sum covers prefix, command and data, everything but the last byte.
    const bool sumOk = sum(frame.left(frame.size() - 1)) == frame.back();
    auto logFrame = [&](const QString &note) {
        if (log)
            log(QStringLiteral("RX %1 | %2 %3").arg(bytes, QString(QLatin1Char(command)), note));
    };
    const bool escape = dialogue == Dialogue::Escape;
    if (!sumOk) {
        logFrame(QStringLiteral("checksum wrong"));
        // The escape dialogue refuses with status 32 or 99 in an ESC 'B' frame, the wake dialogue
        // with the single byte 'C' or 'E'.
        reply(Reply{escape ? ChecksumErrorStatus : ChecksumErrorAck, {}}, true, QStringLiteral("checksum error"));
        return;
    }
    if (!row) {
        logFrame(QStringLiteral("unknown command"));
        reply(Reply{escape ? UnknownStatus : UnknownAck, {}}, true, QStringLiteral("unknown command"));
        return;
    }
    logFrame(QString::fromLatin1(row->what));
    // Everything between the command byte and the checksum byte.
    const QByteArray data = frame.mid(prefixLength + 1, frame.size() - prefixLength - 2);
    const std::optional<Reply> r = row->handle(*this, data);
    // A new waiting command replaces any older one.
    if (!r) {
        waiting_ = row;
        if (log)
            log(QStringLiteral("# %1 waits for the antenna or the key C").arg(QLatin1Char(row->command)));
        return;
    }
    waiting_ = nullptr;
    reply(*r, true, QString::fromLatin1(row->what));
}

// Takes the first fault of that kind; times counts down and the fault is removed at zero, so times
// 2 spoils two replies while -1 never reaches zero and stays.
bool Device::takeFault(Fault::Kind kind, int *value)
{
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->kind != kind)
            continue;
        if (value)
            *value = it->value;
        if (it->times > 0 && --it->times == 0)
            faults.erase(it);
        return true;
    }
    return false;
}

void Device::reply(const Reply &r, bool withData, const QString &note)
{
    int value = 0;
    // Silence swallows every reply, raw ones too.
    if (takeFault(Fault::Silence)) {
        if (log)
            log(QStringLiteral("# silent instead of %1").arg(note));
        return;
    }
    // Raw replies skip every other fault and all framing.
    if (r.raw) {
        if (send)
            send(r.data, note);
        return;
    }
    // The wake word (the only reply without data) is answered with the one
    // byte 'O' in either dialogue.
    const bool escape = dialogue == Dialogue::Escape && withData;
    QByteArray out;
    if (takeFault(Fault::Garbage, &value))
        for (int i = 0; i < value; ++i) {
            // A fixed linear congruential sequence from seed 7, so the garbage repeats from run to
            // run; ESC becomes 0x55, so it never contains ESC.
            garbageSeed_ = garbageSeed_ * 1103515245u + 12345u;
            char c = char((garbageSeed_ >> 16) & 0xFF);
            out.append(c == ESC ? char(0x55) : c);
        }
    // Zero bytes may stand before the acknowledgement of a frame (not
    // before the answer to the wake word, which is read as one byte).
    if (withData && takeFault(Fault::Zeros, &value))
        out.append(QByteArray(value, '\0'));
    int status = r.status;
    if (takeFault(Fault::Status, &value))
        status = value;
    QByteArray frame;
    if (escape)
        frame = QByteArrayLiteral("\x1b" "B") + char(status);
    else
        frame = QByteArray(1, status == 0 ? 'O' : char(status));
    // In wake a status byte equal to 'O' counts as accepted too.
    const bool accepted = escape ? status == 0 : frame.at(0) == 'O';
    if (accepted && withData) {
        // Filler bytes stand between the acknowledgement and the data and
        // are not part of the sum.
        const QByteArray filler = takeFault(Fault::Filler, &value) ? QByteArray(value, char(0xFF)) : QByteArray();
        // The sum covers the acknowledgement and the data before any filler goes in.
        char check = sum(frame + r.data);
        if (takeFault(Fault::BadChecksum))
            check = char(check + 1);
        QByteArray data = r.data;
        // Inserting from the last offset back keeps earlier offsets valid: with (2,1) and (5,1),
        // the byte at 5 goes in first and offset 2 still points where it did.
        for (auto f = r.fillers.rbegin(); f != r.fillers.rend(); ++f)
            data.insert(f->first, QByteArray(f->second, char(0xFF)));
        frame += filler + data;
        if (!r.endsSilent)
            frame += check;
    } else if (escape && withData) {
        // A refusal is a frame too: ESC 'B', the status and their sum.
        frame += sum(frame);
    }
    // Only the frame is cut, not garbage or zero bytes before it.
    if (r.cutAfter >= 0)
        frame.truncate(r.cutAfter);
    out.append(frame);
    if (send)
        send(out, note);
}

void Device::event(const DeviceEvent &e)
{
    // The waiting row's handler is asked first; if it declines, "C" cancels with one 0xFF, and any
    // other event is dropped.
    if (waiting_ && waiting_->onEvent) {
        if (const auto r = waiting_->onEvent(*this, e)) {
            const CommandRow *row = waiting_;
            waiting_ = nullptr;
            reply(*r, true, QString::fromLatin1(row->what));
            return;
        }
    }
    if (waiting_ && e.kind == DeviceEvent::KeyC) { // "C" ends a waiting command with 0xFF
        waiting_ = nullptr;
        if (send)
            send(QByteArray(1, char(0xFF)), QStringLiteral("key C"));
        return;
    }
    if (waiting_) {
        if (log)
            log(QStringLiteral("# the waiting command takes no such event"));
        return;
    }
    // Nothing waits: kept for the next reading command.
    atAntenna.append(e);
    if (log)
        log(QStringLiteral("# held at the antenna: %1").arg(atAntenna.size()));
}

std::optional<DeviceEvent> Device::takeHeld(DeviceEvent::Kind reads)
{
    // Earliest first, so a "C" held before a chip is taken before it.
    for (qsizetype i = 0; i < atAntenna.size(); ++i)
        if (atAntenna.at(i).kind == reads || atAntenna.at(i).kind == DeviceEvent::KeyC)
            return atAntenna.takeAt(i);
    return std::nullopt;
}

void Device::acknowledge(const QString &note)
{
    // Without data the answer is the single 'O' in either dialogue, and a silence fault still
    // applies.
    reply(Reply{}, false, note);
}
