#include "link/QSerialPortIO.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {
// How long the port waits at a stretch before the screens get a turn.
constexpr int Slice = 20;
} // namespace

bool QSerialPortIO::open(const QString &deviceName)
{
    close();
    port_.setPortName(deviceName);
    if (!port_.open(QIODevice::ReadWrite))
        return false;
    deviceName_ = deviceName;
    return configure();
}

bool QSerialPortIO::reopen(const QString &deviceName)
{
    // A port that fails to take its settings (an adapter pulled out) is
    // opened afresh.
    if (port_.isOpen() && deviceName == deviceName_ && port_.error() != QSerialPort::ResourceError && configure())
        return true;
    return open(deviceName);
}

bool QSerialPortIO::configure()
{
    const bool configured = port_.setBaudRate(QSerialPort::Baud9600) && port_.setDataBits(QSerialPort::Data8)
        && port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::TwoStop)
        && port_.setFlowControl(QSerialPort::NoFlowControl);
    // A pseudo-terminal has no modem lines: a refused DTR/RTS call is harmless.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    // What the device sent after the last exchange was read (the checksum
    // of a refusal, a late reply) is not part of the next reply.
    port_.clear(QSerialPort::Input);
    port_.clearError();
    return configured;
}

void QSerialPortIO::close()
{
    if (port_.isOpen())
        port_.close();
    deviceName_.clear();
}

void QSerialPortIO::waitSlice(int ms)
{
    if (idle)
        idle();
    port_.waitForReadyRead(std::max(ms, 1));
}

int QSerialPortIO::read(char *buffer, int count)
{
    if (!port_.isOpen())
        return -1;
    const qint64 total = qint64(ReadPerByte) * count + ReadConstant;
    QElapsedTimer clock, sinceByte;
    clock.start();
    int got = 0;
    while (got < count) {
        const qint64 n = port_.read(buffer + got, count - got);
        if (n < 0 || port_.error() == QSerialPort::ResourceError) // e.g. adapter pulled out
            return got > 0 ? got : -1;
        if (n > 0) {
            got += int(n);
            sinceByte.start();
            continue;
        }
        qint64 left = total - clock.elapsed();
        if (sinceByte.isValid())
            left = std::min<qint64>(left, ReadInterval - sinceByte.elapsed());
        if (left <= 0)
            break;
        waitSlice(int(std::min<qint64>(left, Slice)));
    }
    return got;
}

int QSerialPortIO::write(const QByteArray &bytes)
{
    if (!port_.isOpen())
        return -1;
    if (port_.write(bytes) < 0)
        return -1;
    const qint64 total = qint64(WritePerByte) * bytes.size() + WriteConstant;
    QElapsedTimer clock;
    clock.start();
    while (port_.bytesToWrite() > 0 && clock.elapsed() < total) {
        if (idle)
            idle();
        port_.waitForBytesWritten(int(std::min<qint64>(total - clock.elapsed(), Slice)) + 1);
    }
    const qint64 unsent = port_.bytesToWrite();
    if (unsent > 0)
        port_.clear(QSerialPort::Output); // too late: do not let them follow later
    return int(bytes.size() - unsent);
}
