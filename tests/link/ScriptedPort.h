#pragma once
// A serial port whose far end is a script: the bytes the device sends are
// queued in advance (or produced when the program writes), everything the
// program writes is kept. When the script is exhausted reads return nothing
// at once, so a wait ends only by the simulated Escape.
#include "link/EscapeWatch.h"
#include "link/SerialPortIO.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <functional>

class ScriptedPort final : public SerialPortIO {
public:
    QByteArray incoming;      // what the device still has to send
    QByteArray written;       // what the program wrote
    QStringList openedNames;  // every open, by device name
    bool opens = true;        // false: the device cannot be opened
    bool opened = false;
    int closes = 0;
    int reads = 0;
    // Called with each write; may queue the device's answer.
    std::function<void(ScriptedPort &, const QByteArray &)> onWrite;

    bool open(const QString &deviceName) override
    {
        openedNames << deviceName;
        opened = opens;
        return opens;
    }
    void close() override
    {
        if (opened)
            ++closes;
        opened = false;
    }
    bool isOpen() const override { return opened; }
    int read(char *buffer, int count) override
    {
        ++reads;
        if (idle)
            idle();
        if (!opened)
            return -1;
        const int n = std::min<int>(count, int(incoming.size()));
        std::memcpy(buffer, incoming.constData(), size_t(n));
        incoming.remove(0, n);
        return n;
    }
    int write(const QByteArray &bytes) override
    {
        if (!opened)
            return -1;
        written += bytes;
        if (onWrite)
            onWrite(*this, bytes);
        return int(bytes.size());
    }
};

// Escape as the test wants it: seen at the n-th query (never when n < 0).
class SimulatedEscape final : public EscapeWatch {
public:
    explicit SimulatedEscape(int pressAt = -1) : pressAt(pressAt) { previous_ = setEscapeWatch(this); }
    ~SimulatedEscape() override { setEscapeWatch(previous_); }

    int pressAt;
    int queries = 0;
    int idles = 0;
    bool down = false;

    bool escapePressed() override
    {
        ++queries;
        return pressAt >= 0 && queries >= pressAt;
    }
    bool escapeDown() override { return down; }
    void idle() override { ++idles; }

private:
    EscapeWatch *previous_;
};

inline QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

inline uint8_t sum8(const QByteArray &b)
{
    unsigned s = 0;
    for (char c : b)
        s += uint8_t(c);
    return uint8_t(s);
}
