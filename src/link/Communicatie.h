#pragma once
// The serial link to the club's Velmar device and the fanciers' timing
// units: the byte level with its running checksum, and the command
// dialogue on top of it (wake-up, framing, acknowledgements, the message
// shown for every failure). One instance, serialLink(), for the whole
// program; every operation blocks until its bytes are through, a time-out
// passes, or the user presses Escape.
#include "link/SerialPortIO.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>

// What the link reads from the settings record at each exchange.
struct LinkSettings {
    int softwareType = -1; // decides the dialogue
    int comPoort = 0;      // port slot 0 to 3
};

class SerialLink {
public:
    static constexpr uint8_t ESC = 0x1B;
    static constexpr uint8_t Ready = 'O';

    SerialLink();
    ~SerialLink();
    SerialLink(const SerialLink &) = delete;
    SerialLink &operator=(const SerialLink &) = delete;

    uint8_t checksum = 0; // running sum of every byte written or read
    bool failed = true;   // set by a failed open, short transfer or Escape
    bool endOfData = false; // the device answered status 5

    // Byte level.
    bool Open(int portIndex);
    void Write(const char *bytes, int count);
    void Write(const QByteArray &bytes) { Write(bytes.constData(), int(bytes.size())); }
    void WriteByte(uint8_t b);
    // buffer must hold count + 1 bytes: a zero byte is stored after the data.
    bool Read(char *buffer, int count);
    bool Read(QByteArray &bytes, int count);
    int ReadByte(); // 0..255, or -1 when Escape ended the wait
    void UncountByte(uint8_t b);

    // Command dialogue.
    bool BeginCommand(uint8_t command);
    void WriteChecksum();
    bool ReadAck();
    bool VerifyChecksum();
    bool AwaitReply();
    // AwaitReply for a reading at the antenna: status 0xFF is the key "C"
    // pressed at the device, which ends the reading without a message and
    // sets stoppedAtDevice.
    bool AwaitReading();
    bool TestConnection();
    bool stoppedAtDevice = false;

    // A wait ended by the user's Escape: "Communication stopped!".
    static void showStopped();

    // A fixed pause between bytes or commands; the screens stay painted.
    void Pause(int ms);

    // Where the settings come from; unless set, the settings record of D1.
    std::function<LinkSettings()> settings;
    // Shown when BeginCommand cannot open the port: the settings screen,
    // modally, so that the user can choose another port.
    std::function<void()> onPortUnavailable;

    // Set while a screen's own window shows the wait for the device with
    // its Escape hint (the antenna window): the link shows none of its own.
    bool waitShownByScreen = false;

    // Puts another port in place of the serial port (tests); the old one is closed.
    void setPort(std::unique_ptr<SerialPortIO> port);
    SerialPortIO &port() { return *port_; }

private:
    LinkSettings currentSettings() const;
    bool beginCommand(uint8_t command, bool offerSettings);
    bool judgeWakeAck(int byte);
    bool judgeStatus(int status);
    bool readEscapeFrameStart(bool escAlreadyRead);
    bool awaitFrame(bool reading);
    // Shows `text`, or that the user stopped when `byte` is a wait ended by Escape.
    static void refuse(int byte, int text);
    void add(const char *bytes, int count);
    void attachIdle();

    // A wait for the device longer than this shows the busy window with the
    // Escape hint, unless the screen already shows it.
    static constexpr int QuietWaitMs = 500;
    void noticeLongWait(qint64 waitedMs, bool &shown);
    // AwaitReply waits on the user (a ring held at the antenna); its screen
    // shows its own window with the Escape hint.
    bool waitsOnUser_ = false;
    bool readingAnswer_ = false; // the frame awaited answers a reading

    std::unique_ptr<SerialPortIO> port_;
    bool shortRead_ = false; // a Read of this reply came short
};

// The one link of the program.
SerialLink &serialLink();
