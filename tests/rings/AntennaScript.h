#pragma once
// A device at the far end of a scripted port that answers the readings at
// its antenna: every reading command takes the next pigeon of the list, a
// chip (4 bytes) or a press of "C" at the device (an empty entry). Answers
// in the dialogue of the software type, byte for byte as the device sends
// them; what the program writes stays in port.written.
#include "link/ScriptedPort.h"

#include <QCoreApplication>
#include <QList>

// Never a test that hangs: Escape is seen after many queries. With
// `runEvents` timers run while the link waits, as under the application's
// watch.
class LateEscape final : public EscapeWatch {
public:
    explicit LateEscape(bool runEvents = false) : runEvents_(runEvents) { previous_ = setEscapeWatch(this); }
    ~LateEscape() override { setEscapeWatch(previous_); }
    int queries = 0;
    bool escapePressed() override { return ++queries > 20000; }
    bool escapeDown() override { return false; }
    void idle() override
    {
        if (runEvents_)
            QCoreApplication::processEvents();
    }

private:
    bool runEvents_;
    EscapeWatch *previous_;
};

struct AntennaScript {
    ScriptedPort &port;
    int type = 1;
    QList<QByteArray> pigeons;
    QByteArray licence;       // the 8 characters the Belgian type sends with 'E'
    bool badChecksum = false; // spoils the checksum of every chip reply
    int readings = 0;         // reading commands answered

    static QByteArray keyC() { return QByteArray(); }
    static QByteArray chip(const char *hex) { return QByteArray::fromHex(hex); }

    void attach()
    {
        port.onWrite = [this](ScriptedPort &p, const QByteArray &b) { written(p, b); };
    }

    static bool wake(int t) { return t == 1 || t == 2 || t == 3 || t == 6; }
    static QByteArray framed(const QByteArray &frame) { return frame + char(sum8(frame)); }

    QByteArray chipFrame() const { return framed(QByteArrayLiteral("KWRk")); }
    static QByteArray clubNumberFrame() { return framed(QByteArrayLiteral("\x1b" "AG")); }
    QByteArray chipCodeFrame() const { return framed(QByteArrayLiteral("\x1b" "AE") + licence); }

    // The chip reply of the wake-word devices, after their acceptance 'O'.
    QByteArray chipReply(const QByteArray &pigeon) const
    {
        if (pigeon.isEmpty())
            return bytes({0xFF, 0x00});
        const QByteArray result = pigeon + char(0x00);
        const char check = char(sum8(result) + (badChecksum ? 0x50 : 0x4F));
        if (type == 2)
            return bytes({0x00}) + QByteArrayLiteral("\x6C\x21\xCA\x02\x00\x00\x59") + result + check;
        return result + check;
    }
    // The code reply of the escape devices: the 8 characters in a frame.
    QByteArray codeReply(const QByteArray &pigeon) const
    {
        if (pigeon.isEmpty())
            return bytes({0x1B, 0x42, 0xFF});
        const QByteArray frame = bytes({0x1B, 0x42, 0x00}) + pigeon.toHex().toUpper();
        return frame + char(sum8(frame) + (badChecksum ? 1 : 0));
    }

    QByteArray nextPigeon()
    {
        ++readings;
        return pigeons.isEmpty() ? QByteArray(1, '\0') /* nothing comes */ : pigeons.takeFirst();
    }

    void written(ScriptedPort &p, const QByteArray &b)
    {
        if (wake(type)) {
            if (b == "KWRT")
                p.incoming += 'O';
            else if (p.written.endsWith(chipFrame())) {
                const QByteArray pigeon = nextPigeon();
                p.incoming += 'O';
                if (pigeon != QByteArray(1, '\0'))
                    p.incoming += chipReply(pigeon);
            }
            return;
        }
        if (p.written.endsWith(clubNumberFrame()))
            p.incoming += framed(bytes({0x1B, 0x42, 0x00}) + "0123");
        else if (p.written.endsWith(chipCodeFrame())) {
            const QByteArray pigeon = nextPigeon();
            if (pigeon != QByteArray(1, '\0'))
                p.incoming += codeReply(pigeon);
        }
    }
};
