#pragma once
// The serial port as the link sees it: open a device by name with the fixed
// line settings and time-outs, read, write, close. The real port is
// QSerialPortIO; tests put a scripted port in its place.
#include <QByteArray>
#include <QString>
#include <functional>

class SerialPortIO {
public:
    virtual ~SerialPortIO() = default;

    // Opens and configures the device (9600 baud, 8 data bits, no parity,
    // two stop bits, DTR and RTS off, no flow control). False when the
    // device cannot be opened or configured.
    virtual bool open(const QString &deviceName) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Opens the device afresh, as close() and open() do: the line settings
    // applied again, nothing left of what came before. A port may keep a
    // handle it holds on the same device for this.
    virtual bool reopen(const QString &deviceName)
    {
        if (isOpen())
            close();
        return open(deviceName);
    }

    // Reads up to count bytes: at most 40 * count + 160 ms in all, ending
    // early when more than 200 ms pass between two bytes (before the first
    // byte only the total applies). Answers the number read, or -1 when
    // the call itself fails (no port open).
    virtual int read(char *buffer, int count) = 0;

    // Writes all bytes in one call, waiting up to 100 * n + 100 ms. Answers
    // the number written, or -1 when the call fails.
    virtual int write(const QByteArray &bytes) = 0;

    // Run often while the port waits, so that the screens stay painted.
    std::function<void()> idle;
};
