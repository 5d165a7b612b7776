// Random replies from the line, fed to every dialogue operation: each
// exchange must end, either false with a message shown (or the silent
// no-more-records status) or true with a reply whose checksum is right.
// Callers do not test the result of Read: a short record must show up at
// VerifyChecksum.
#include "ScriptedPort.h"
#include "common/ScriptedMessages.h"
#include "link/Communicatie.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
// Every generated reply carries this many data bytes after its acknowledgement.
constexpr int DataLength = 4;

// A reply as a sound device would send it, then spoiled at random.
QByteArray randomReply(QRandomGenerator &rng, bool wake)
{
    QByteArray r;
    // One reply in five is pure noise, from 0 to 23 random bytes.
    if (rng.bounded(5) == 0) { // plain noise
        const int n = rng.bounded(24);
        for (int i = 0; i < n; ++i)
            r.append(char(rng.bounded(256)));
        return r;
    }
    // Two times in three 'O' comes alone; otherwise 0 to 24 zeros come first, so both sides of the
    // 20-zero limit are reached.
    r = wake ? QByteArray(rng.bounded(3) ? 0 : rng.bounded(25), '\0') + 'O' : bytes({0x1B, 0x42, 0x00});
    // One escape reply in four gets a status other than 0, from the set the dialogue tests cover
    // plus 1 and 0x42.
    if (!wake && rng.bounded(4) == 0) {
        static const int statuses[] = {5, 32, 33, 34, 35, 0xFF, 1, 0x42};
        r[2] = char(statuses[rng.bounded(8)]);
    }
    for (int i = 0; i < DataLength; ++i)
        r.append(char(rng.bounded(256)));
    // A sound checksum over everything so far; leading zeros add nothing.
    r.append(char(sum8(r)));
    // Each of four spoilings happens one time in six, and two times in six the reply stays sound.
    // A cut always leaves the reply shorter. A changed byte may by chance get its old value back.
    switch (rng.bounded(6)) {
    case 0: // one byte changed
        r[rng.bounded(int(r.size()))] = char(rng.bounded(256));
        break;
    case 1: // cut short
        r.truncate(rng.bounded(int(r.size())));
        break;
    case 2: { // stray bytes in front
        QByteArray front;
        for (int i = rng.bounded(1, 6); i > 0; --i)
            front.append(char(rng.bounded(256)));
        r.prepend(front);
        break;
    }
    case 3: // checksum off by one
        r.back() = char(r.back() + 1);
        break;
    default:
        break; // left sound
    }
    return r;
}

// True when consumed is an accepted frame: ack, DataLength bytes, right checksum.
bool soundFrame(QByteArray consumed, bool wake, bool skipToEsc)
{
    // For AwaitReply, bytes before the first ESC are not part of the frame.
    if (skipToEsc)
        consumed.remove(0, consumed.indexOf(char(0x1B)));
    int zeros = 0;
    while (wake && zeros < consumed.size() && consumed[zeros] == 0)
        ++zeros;
    // More than 20 zeros cannot be accepted, whatever follows them.
    if (zeros > 20)
        return false;
    consumed.remove(0, zeros);
    const QByteArray ack = wake ? QByteArray("O") : bytes({0x1B, 0x42, 0x00});
    // An accepted frame is exactly 6 bytes for the wake word, or 8 for the escape dialogue.
    if (consumed.size() != ack.size() + DataLength + 1 || !consumed.startsWith(ack))
        return false;
    return uint8_t(consumed.back()) == sum8(consumed.chopped(1));
}
} // namespace

class TestLinkFuzz : public QObject {
    Q_OBJECT

    enum Op { WakeExchange, EscapeExchange, Await, WakePortTest, EscapePortTest };

    // Builds a fresh link and port for each seed. Type 3 gives the wake-word dialogue and type 0
    // the escape one.
    void run(Op op, quint32 seed)
    {
        QRandomGenerator rng(seed);
        const bool wake = op == WakeExchange || op == WakePortTest;
        SerialLink link;
        auto owned = std::make_unique<ScriptedPort>();
        ScriptedPort *port = owned.get();
        link.setPort(std::move(owned));
        link.settings = [wake] { return LinkSettings{wake ? 3 : 0, 0}; };
        SimulatedEscape escape(3);
        ScriptedMessages shown;

        // One wake-word run in four answers KWRT with the first byte of a random reply, which may
        // still be 'O'.
        const QByteArray ready = (wake && rng.bounded(4) == 0) ? randomReply(rng, true).left(1) : QByteArray("O");
        const QByteArray reply = randomReply(rng, wake);
        QByteArray consumed;
        // A lone written byte equal to the sum of the frame before it is taken as the closing
        // checksum, with KWRT left out of that sum. Only then does the reply arrive.
        port->onWrite = [&](ScriptedPort &p, const QByteArray &w) {
            if (w == "KWRT")
                p.incoming = ready;
            else if (w.size() == 1 && uint8_t(w[0]) == sum8(p.written.chopped(1).mid(wake ? 4 : 0)))
                p.incoming = reply; // the checksum byte closes the frame
        };

        QElapsedTimer clock;
        clock.start();
        bool ok = false;
        QByteArray data;
        switch (op) {
        case WakeExchange:
        case EscapeExchange:
            // Without BeginCommand, so no 220 ms of pauses per case.
            if (op == EscapeExchange) { // without the pauses of BeginCommand
                QVERIFY(link.Open(0));
                port->incoming = reply;
                // Read's result is ignored, as the screens do; VerifyChecksum has to catch a short
                // record.
                ok = link.ReadAck() && (link.Read(data, DataLength), link.VerifyChecksum());
            } else {
                ok = link.BeginCommand('l') && (link.WriteChecksum(), link.ReadAck())
                    && (link.Read(data, DataLength), link.VerifyChecksum());
            }
            // The bytes the link took are the reply minus what is still waiting on the port.
            consumed = reply.chopped(port->incoming.size());
            break;
        case Await:
            QVERIFY(link.Open(0));
            port->incoming = reply;
            ok = link.AwaitReply() && (link.Read(data, DataLength), link.VerifyChecksum());
            consumed = reply.chopped(port->incoming.size());
            break;
        case WakePortTest:
        case EscapePortTest:
            ok = link.TestConnection();
            consumed = reply.chopped(port->incoming.size());
            break;
        }
        // Any exchange that never ends shows up here rather than hanging the run.
        QVERIFY2(clock.elapsed() < 3000, "an exchange did not end");

        const QString what = QStringLiteral("seed %1 reply %2 ready %3").arg(seed).arg(QString::fromLatin1(reply.toHex(' ')),
                                                                              QString::fromLatin1(ready.toHex()));
        if (ok) {
            // A wake-word port test succeeds on the ready 'O' alone, so only that is checked.
            if (op == WakePortTest) {
                QCOMPARE(ready, QByteArray("O"));
            } else {
                QVERIFY2(soundFrame(consumed, wake, op == Await), qPrintable(what));
            }
            // A passed port test shows exactly its own success message; other operations show
            // nothing.
            QCOMPARE(shown.texts().size(), (op == WakePortTest || op == EscapePortTest) ? 1 : 0);
        } else {
            // Every failure shows a message unless the escape dialogue reported no more records. A
            // silent failure must have consumed 1B 42 05.
            const bool noMoreRecords = link.endOfData && !wake;
            QVERIFY2(!shown.shown.isEmpty() || noMoreRecords, qPrintable(what));
            if (noMoreRecords && shown.shown.isEmpty())
                QVERIFY2(consumed.endsWith(bytes({0x1B, 0x42, 0x05})), qPrintable(what));
        }
    }

private slots:
    void randomReplies_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("cases");
        QTest::addRow("wake-word exchange") << int(WakeExchange) << 400;
        QTest::addRow("escape exchange") << int(EscapeExchange) << 400;
        QTest::addRow("awaited reply") << int(Await) << 400;
        QTest::addRow("wake-word port test") << int(WakePortTest) << 200;
        // 12 cases at 220 ms each, about 2.6 s.
        QTest::addRow("escape port test") << int(EscapePortTest) << 12; // 220 ms of pauses each
    }
    void randomReplies()
    {
        QFETCH(int, op);
        QFETCH(int, cases);
        for (int seed = 1; seed <= cases; ++seed) {
            // Seeds differ per operation and are repeatable; a failure reports its seed so the
            // case can be run again.
            run(Op(op), quint32(seed * 7919 + op));
            // Stop at the first failure so that it is the last case reported.
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_GUILESS_MAIN(TestLinkFuzz)
#include "tst_link_fuzz.moc"
