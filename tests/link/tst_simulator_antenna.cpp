// The simulated device's antenna on its own: the chip readings 'k' and 'E'
// in the layouts the program reads, the key "C", and chips held at the
// antenna before a reading asks for them.
#include "ScriptedPort.h"
#include "sim/Device.h"

#include <QtTest>

class TestSimulatorAntenna : public QObject {
    Q_OBJECT

    QByteArray sent;

    // Collects every reply in sent, ignoring the second argument of send, and throws away log
    // lines.
    void attach(Device &d)
    {
        d.send = [this](const QByteArray &b, const QString &) { sent += b; };
        d.log = [](const QString &) {};
    }
    // Hands the bytes to the device one at a time, the way they would come in on the line.
    static void feed(Device &d, const QByteArray &bytes)
    {
        for (char c : bytes)
            d.receive(c, 1.0);
    }
    // Appends the low 8 bits of the sum of the frame's bytes as its last byte.
    static QByteArray framed(const QByteArray &frame) { return frame + char(sum8(frame)); }
    static const QByteArray &header()
    {
        static const QByteArray h = bytes({0x6C, 0x21, 0xCA, 0x02, 0x00, 0x00, 0x59});
        return h;
    }

private slots:
    void init() { sent.clear(); }

    // Types 1 and 6 send only the chip after the 'O'. Type 2 puts a zero byte and the fixed
    // seven-byte header in front of it.
    void chipReadingWaitsForThePigeon_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("before"); // what comes before the chip
        QTest::newRow("type 1") << 1 << QByteArray();
        QTest::newRow("type 6") << 6 << QByteArray();
        QTest::newRow("type 2") << 2 << QByteArray(1, '\0') + header();
    }
    void chipReadingWaitsForThePigeon()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, before);
        Device d(Dialogue::Wake);
        // "type N" answers with the dialogue its device speaks, and all three rows must name the
        // wake-word one.
        QCOMPARE(d.command(QStringLiteral("type %1").arg(type)), QStringLiteral("wake-word dialogue"));
        attach(d);
        feed(d, framed("KWRk"));
        QCOMPARE(sent, QByteArray("O")); // accepted at once
        sent.clear();
        d.command(QStringLiteral("chip 001FA005"));
        const QByteArray chip = bytes({0x00, 0x1F, 0xA0, 0x05, 0x00});
        // The closing byte adds 0x4F, the value of the 'O' already sent, to the sum of the chip
        // bytes. It is therefore the sum of the whole reply from the 'O' on.
        QCOMPARE(sent, before + chip + char(0x4F + sum8(chip)));
    }

    // A chip and a key press made before any reading are queued at the antenna in that order. The
    // first reading takes the chip, the second takes the key, and then the queue is empty.
    void heldChipIsTakenByTheNextReading()
    {
        Device d(Dialogue::Wake);
        d.command(QStringLiteral("type 1"));
        attach(d);
        d.command(QStringLiteral("chip 0A0B0C0D"));
        d.command(QStringLiteral("C"));
        QVERIFY(sent.isEmpty());
        QCOMPARE(d.atAntenna.size(), 2);
        feed(d, framed("KWRk"));
        const QByteArray chip = bytes({0x0A, 0x0B, 0x0C, 0x0D, 0x00});
        QCOMPARE(sent, QByteArray("O") + chip + char(0x4F + sum8(chip)));
        sent.clear();
        feed(d, framed("KWRk"));
        QCOMPARE(sent, bytes({'O', 0xFF, 0x00}));
        QVERIFY(d.atAntenna.isEmpty());
    }

    // While a reading waits, a badge does not answer it, but key C does, with 0xFF then 0x00.
    void keyCWhileWaiting()
    {
        Device d(Dialogue::Wake);
        d.command(QStringLiteral("type 3"));
        attach(d);
        feed(d, framed("KWRk"));
        sent.clear();
        d.command(QStringLiteral("badge 41"));   // not for a chip reading
        QVERIFY(sent.isEmpty());
        d.command(QStringLiteral("C"));
        QCOMPARE(sent, bytes({0xFF, 0x00}));
    }

    void chipCodeOfTheEscapeDevices_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("licence");
        // Only the Belgian device gets a licence after its ask; the other two get none.
        QTest::newRow("Belgium") << 0 << QByteArray("12345672");
        QTest::newRow("Golf States") << 4 << QByteArray();
        QTest::newRow("Taiwan") << 5 << QByteArray();
    }
    void chipCodeOfTheEscapeDevices()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, licence);
        Device d(Dialogue::Escape);
        d.command(QStringLiteral("type %1").arg(type));
        attach(d);
        feed(d, framed(QByteArray("\x1b" "AE") + licence));
        QVERIFY(sent.isEmpty()); // the answer waits for the pigeon
        d.command(QStringLiteral("chip 001fa005"));
        // The code comes back in capitals even when it was typed in lower case, after a zero byte,
        // as a framed reply.
        QCOMPARE(sent, framed(QByteArray("\x1b" "B") + '\0' + "001FA005"));
        sent.clear();
        feed(d, framed(QByteArray("\x1b" "AE") + licence));
        d.command(QStringLiteral("C"));
        QCOMPARE(sent, framed(bytes({0x1B, 0x42, 0xFF}))); // stopped at the device: a refusal with its sum
    }

    // A chip held at the antenna before the ask lets the Escape device answer at once.
    void heldChipAnswersTheCodeAtOnce()
    {
        Device d(Dialogue::Escape);
        d.command(QStringLiteral("type 5"));
        attach(d);
        d.command(QStringLiteral("chip 12345678"));
        feed(d, framed("\x1b" "AE"));
        QCOMPARE(sent, framed(QByteArray("\x1b" "B") + '\0' + "12345678"));
    }
};

QTEST_MAIN(TestSimulatorAntenna)
#include "tst_simulator_antenna.moc"
