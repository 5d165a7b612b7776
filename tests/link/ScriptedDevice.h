#pragma once
// The set-up of the tests that talk to a scripted device: a fresh data
// folder with D1 open on it, a link whose far end is a ScriptedPort, the
// moments at which the program wrote each byte, and the frames of the
// escape dialogue as the device and the program send them.
#include "common/TempData.h"
#include "link/Communicatie.h"
#include "link/ScriptedPort.h"

#include <QElapsedTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace ScriptedDevice {

// Puts a scripted port at the far end of `link`; answers the port, which
// the link owns. Without settings the link keeps those it has.
inline ScriptedPort *attachPort(SerialLink &link, std::function<LinkSettings()> settings = {})
{
    auto owned = std::make_unique<ScriptedPort>();
    ScriptedPort *port = owned.get();
    link.setPort(std::move(owned));
    if (settings)
        link.settings = std::move(settings);
    return port;
}

// The usual set-up: a fresh data folder, and a link of the test's own
// whose far end is a scripted port.
struct Fixture {
    std::unique_ptr<TempData> data;
    SerialLink link;
    ScriptedPort *port = nullptr;

    // The test has failed when the data did not open; then no port is attached.
    void startScripted(std::function<LinkSettings()> settings = {})
    {
        openFreshData(data);
        if (QTest::currentTestFailed())
            return;
        port = attachPort(link, std::move(settings));
    }
    void stopScripted() { data.reset(); }
};

// When each byte the program wrote left it: ms since watch(), one per byte.
struct WriteClock {
    QList<qint64> times;
    QElapsedTimer clock;

    void watch(ScriptedPort &port)
    {
        times.clear();
        clock.start();
        port.onWrite = [this](ScriptedPort &, const QByteArray &b) {
            for (int i = 0; i < b.size(); ++i)
                times << clock.elapsed();
        };
    }
};

// The device accepts: status 0 and its checksum.
inline const QByteArray Accepted = bytes({0x1B, 0x42, 0x00, 0x5D});

// The device's reply: status 0, the data, their checksum.
inline QByteArray reply(const QByteArray &data = {})
{
    const QByteArray r = bytes({0x1B, 0x42, 0x00}) + data;
    return r + char(sum8(r));
}

// The program's frame of a command with its data.
inline QByteArray frame(char command, const QByteArray &data = {})
{
    const QByteArray f = bytes({0x1B, 0x41}) + command + data;
    return f + char(sum8(f));
}

// The wake-word dialogue: the program's frame with the wake word before
// it, and the device's 'O' to the wake word, then 'O', the data, the checksum.
inline QByteArray wakeFrame(char command, const QByteArray &data = {})
{
    const QByteArray f = QByteArrayLiteral("KWR") + command + data;
    return QByteArrayLiteral("KWRT") + f + char(sum8(f));
}
inline QByteArray wakeReply(const QByteArray &data = {})
{
    const QByteArray r = QByteArrayLiteral("O") + data;
    return QByteArrayLiteral("O") + r + char(sum8(r));
}

// Text as a record carries it: cut or filled with NULs to `width` bytes.
inline QByteArray padded(const QByteArray &text, int width) { return text.leftJustified(width, '\0', true); }

} // namespace ScriptedDevice
