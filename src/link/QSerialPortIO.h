#pragma once
// The real serial port, over QSerialPort, used without an event loop: the
// time-outs are small loops over waitForReadyRead / waitForBytesWritten
// that call idle() between slices.
#include "link/SerialPortIO.h"

#include <QSerialPort>

class QSerialPortIO final : public SerialPortIO {
public:
    bool open(const QString &deviceName) override;
    // The same device still open is configured again and its input cleared,
    // without closing it: a close and open rewrite the port's lock file,
    // which costs milliseconds on every command.
    bool reopen(const QString &deviceName) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    int read(char *buffer, int count) override;
    int write(const QByteArray &bytes) override;

    // Time-outs of the line (milliseconds).
    static constexpr int ReadInterval = 200;
    static constexpr int ReadPerByte = 40;
    static constexpr int ReadConstant = 160;
    static constexpr int WritePerByte = 100;
    static constexpr int WriteConstant = 100;

private:
    void waitSlice(int ms);
    bool configure();
    QSerialPort port_;
    QString deviceName_; // of the open port
};
