// The real link over a pseudo-terminal, with loftmate-sim at the other end.
#include "ScriptedPort.h"
#include "SimulatorProcess.h"
#include "common/ScriptedMessages.h"
#include "base/Strings.h"
#include "link/Communicatie.h"
#include "link/QSerialPortIO.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// One frame of the simulator's log: direction, bytes and the delay (ms)
// before each byte since the previous byte on the line.
struct LoggedFrame {
    QString direction;
    QByteArray bytes;
    QList<double> delays;
};

QList<LoggedFrame> readLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression byte(QStringLiteral(R"x(([0-9a-f]{2})\+([0-9.]+))x"));
    QList<LoggedFrame> frames;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine());
        if (!line.startsWith(QLatin1String("RX ")) && !line.startsWith(QLatin1String("TX ")))
            continue;
        LoggedFrame f{line.left(2), {}, {}};
        for (auto it = byte.globalMatch(line.section(QLatin1Char('|'), 0, 0)); it.hasNext();) {
            const auto m = it.next();
            f.bytes.append(char(m.captured(1).toInt(nullptr, 16)));
            f.delays << m.captured(2).toDouble();
        }
        frames << f;
    }
    return frames;
}
} // namespace

class TestLinkSimulator : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    SimulatorProcess sim;
    SerialLink link;
    int type = 0;

    QString logPath() const { return dir.filePath(QStringLiteral("sim.log")); }

    bool startSimulator(const QStringList &args) { return sim.start(args, logPath()); }

    void tell(const QByteArray &line) { sim.tell(line); }

    // One complete exchange as the screens run it.
    bool exchange(char command, const QByteArray &data, QByteArray *reply = nullptr, int replyLength = 0)
    {
        if (!link.BeginCommand(uint8_t(command)))
            return false;
        link.Write(data);
        link.WriteChecksum();
        if (!link.ReadAck())
            return false;
        QByteArray got;
        link.Read(got, replyLength);
        if (reply)
            *reply = got;
        return link.VerifyChecksum();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY2(QFile::exists(qEnvironmentVariable("LOFTMATE_SIMULATOR")), "LOFTMATE_SIMULATOR names no program");
        link.settings = [this] { return LinkSettings{type, 0}; };
    }

    void cleanup()
    {
        sim.stop();
        link.Open(-1); // let go of the pseudo-terminal
    }

    // The line's time-outs: a read of n bytes gives up after 40 n + 160 ms.
    void readTimeOuts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addRow("one byte") << 1;
        QTest::addRow("four bytes") << 4;
        QTest::addRow("twenty bytes") << 20;
    }
    void readTimeOuts()
    {
        QFETCH(int, count);
        QVERIFY(startSimulator({QStringLiteral("--type"), QStringLiteral("0")}));
        QSerialPortIO port;
        QVERIFY(port.open(qEnvironmentVariable("LOFTMATE_PORT_COM1")));
        QCOMPARE(port.write(QByteArrayLiteral("junk")), 4);
        QByteArray buffer(count, '\0');
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(port.read(buffer.data(), count), 0);
        const qint64 limit = 40 * count + 160;
        QVERIFY2(clock.elapsed() >= limit - 5, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(clock.elapsed() < limit + 400, qPrintable(QString::number(clock.elapsed())));
        port.close();
        QVERIFY(!port.isOpen());
        QCOMPARE(port.read(buffer.data(), count), -1);
    }

    // Opening the port that is still open keeps its handle, yet leaves
    // nothing of the last reply for the next one.
    void reopenClearsWhatCameBefore()
    {
        QVERIFY(startSimulator({QStringLiteral("--type"), QStringLiteral("0")}));
        const QString device = qEnvironmentVariable("LOFTMATE_PORT_COM1");
        QSerialPortIO port;
        QVERIFY(port.open(device));
        QCOMPARE(port.write(bytes({0x1B, 0x41, 0x47, 0xA3})), 4); // G: 8 bytes come back
        QTest::qWait(200);
        QVERIFY(port.reopen(device));
        char b = 0;
        QCOMPARE(port.read(&b, 1), 0);
        QCOMPARE(port.write(bytes({0x1B, 0x41, 0x47, 0xA3})), 4);
        QByteArray reply(8, '\0');
        QCOMPARE(port.read(reply.data(), 8), 8);
        QCOMPARE(reply.left(3), bytes({0x1B, 0x42, 0x00}));
    }

    // Paced, the device's bytes come at the line rate: 11 bit times at
    // 9600 baud, 1.146 ms a byte.
    void pacedReplyTakesTheLineTime()
    {
        QVERIFY(startSimulator({QStringLiteral("--type"), QStringLiteral("0"), QStringLiteral("--pace")}));
        QSerialPortIO port;
        QVERIFY(port.open(qEnvironmentVariable("LOFTMATE_PORT_COM1")));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(port.write(bytes({0x1B, 0x41, 0x47, 0xA3})), 4);
        QByteArray reply(8, '\0');
        QCOMPARE(port.read(reply.data(), 8), 8);
        QVERIFY2(clock.nsecsElapsed() >= 8 * 11 * 1000000000LL / 9600, qPrintable(QString::number(clock.elapsed())));
    }

    void missingDeviceDoesNotOpen()
    {
        qputenv("LOFTMATE_PORT_COM1", dir.filePath(QStringLiteral("no-such-port")).toLocal8Bit());
        ScriptedMessages shown;
        QVERIFY(!link.TestConnection());
        QCOMPARE(shown.texts(), QStringList{LangString(23) + QStringLiteral("\n") + dir.filePath(QStringLiteral("no-such-port"))});
    }

    void portTest_data()
    {
        QTest::addColumn<int>("softwareType");
        QTest::addRow("escape dialogue, type 0") << 0;
        QTest::addRow("escape dialogue, type 5") << 5;
        QTest::addRow("wake-word dialogue, type 3") << 3;
        QTest::addRow("wake-word dialogue, type 1") << 1;
    }
    void portTest()
    {
        QFETCH(int, softwareType);
        type = softwareType;
        QVERIFY(startSimulator({QStringLiteral("--type"), QString::number(type)}));
        SimulatedEscape escape(25);
        ScriptedMessages shown;
        QVERIFY(link.TestConnection());
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Communication portal is correct...")});
        QCOMPARE(shown.shown[0].kind, ScriptedMessages::Shown::Plain);
    }

    void silentDeviceEndedByEscape_data()
    {
        QTest::addColumn<int>("softwareType");
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("escape dialogue") << 0 << QStringList{QStringLiteral("Communication stopped!"), LangString(25)};
        QTest::addRow("wake-word dialogue") << 6 << QStringList{LangString(28)};
    }
    void silentDeviceEndedByEscape()
    {
        QFETCH(int, softwareType);
        QFETCH(QStringList, texts);
        type = softwareType;
        QVERIFY(startSimulator({QStringLiteral("--dialogue"), type == 0 ? "escape" : "wake", "--fault", "silence"}));
        SimulatedEscape escape(3);
        ScriptedMessages shown;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!link.TestConnection());
        QCOMPARE(shown.texts(), texts);
        QCOMPARE(escape.queries, 3);
        QVERIFY(clock.elapsed() >= 3 * 190); // each query follows a 200 ms wait
        QVERIFY(link.failed);
    }

    // The club number and PIN code go to the device and the number comes back.
    void clubDataRoundTripAndPauses()
    {
        type = 4;
        QVERIFY(startSimulator({QStringLiteral("--type"), QStringLiteral("4")}));
        SimulatedEscape escape(25);
        ScriptedMessages shown;
        QVERIFY(exchange('F', "0123"));
        link.Pause(100);
        QVERIFY(exchange('H', "654321"));
        QByteArray club;
        QVERIFY(exchange('G', QByteArray(), &club, 4));
        QCOMPARE(club, QByteArrayLiteral("0123"));
        QVERIFY(shown.shown.isEmpty());

        QTest::qWait(100);
        const QList<LoggedFrame> frames = readLog(logPath());
        QCOMPARE(frames.size(), 6);
        QCOMPARE(frames[0].bytes, bytes({0x1B, 0x41, 0x46, 0x30, 0x31, 0x32, 0x33, 0x68}));
        QCOMPARE(frames[1].bytes, bytes({0x1B, 0x42, 0x00, 0x5D}));
        QCOMPARE(frames[2].bytes.left(3), bytes({0x1B, 0x41, 0x48}));
        QCOMPARE(frames[2].bytes.mid(3, 6), QByteArrayLiteral("654321"));
        QCOMPARE(frames[4].bytes, bytes({0x1B, 0x41, 0x47, 0xA3}));
        QCOMPARE(frames[5].bytes, bytes({0x1B, 0x42, 0x00, 0x30, 0x31, 0x32, 0x33, 0x23}));
        // The waits of the escape dialogue: 10 ms before ESC, 10 ms before
        // 'A', 100 ms before the command byte and 100 ms after it. Two
        // processes take the times, so allow for the later wake-up of one.
        const double slack = 3.0;
        for (int i : {0, 2, 4}) {
            const LoggedFrame &f = frames[i];
            QCOMPARE(f.direction, QStringLiteral("RX"));
            // The simulator stamps a byte when it reads it: a byte read late
            // moves time from the pause after it into the pause before it,
            // the ESC itself included. So each byte is measured from the
            // frame before (the device's reply, stamped as it is sent): at
            // least the sum of the pauses since then.
            const double toEsc = f.delays[0], toA = toEsc + f.delays[1], toCommand = toA + f.delays[2],
                         toData = toCommand + f.delays[3];
            QVERIFY2(toA >= 10 + 10 - slack, qPrintable(QString::number(toA)));
            QVERIFY2(toCommand >= 10 + 10 + 100 - slack, qPrintable(QString::number(toCommand)));
            QVERIFY2(toData >= 10 + 10 + 100 + 100 - slack, qPrintable(QString::number(toData)));
        }
        QVERIFY(frames[2].delays[0] >= 100 + 10 - slack); // the club screen's pause, then 10 ms
        QVERIFY(frames[4].delays[0] >= 10 - slack);
        // The device answers at once: its reply follows the checksum byte
        // without the 100 ms that stood before that byte.
        for (int i : {1, 3, 5})
            QVERIFY2(frames[i].delays[0] < 50, qPrintable(QString::number(frames[i].delays[0])));
    }

    void faultsTypedAtTheDevice_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("slave not connected") << QByteArray("fault status 33") << QStringList{LangString(35), LangString(25)};
        QTest::addRow("no answer from slave") << QByteArray("fault status 34") << QStringList{LangString(36), LangString(25)};
        QTest::addRow("ring read") << QByteArray("fault status 35") << QStringList{LangString(34), LangString(25)};
        QTest::addRow("checksum while sending") << QByteArray("fault status 32") << QStringList{LangString(33), LangString(25)};
        QTest::addRow("wrong checksum") << QByteArray("fault badsum") << QStringList{LangString(37), LangString(25)};
        QTest::addRow("filler") << QByteArray("fault filler 2") << QStringList{LangString(37), LangString(25)};
        QTest::addRow("stray bytes") << QByteArray("fault garbage 3") << QStringList{LangString(29), LangString(25)};
    }
    void faultsTypedAtTheDevice()
    {
        QFETCH(QByteArray, fault);
        QFETCH(QStringList, texts);
        type = 0;
        QVERIFY(startSimulator({QStringLiteral("--type"), QStringLiteral("0")}));
        tell(fault);
        SimulatedEscape escape(3);
        ScriptedMessages shown;
        QVERIFY(!link.TestConnection());
        QCOMPARE(shown.texts(), texts);
        shown.clear();
        QVERIFY(link.TestConnection()); // the fault was for one reply
        QCOMPARE(shown.texts(), QStringList{LangString(26)});
    }

    void wakeWordAckAfterZeros_data()
    {
        QTest::addColumn<int>("zeros");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("5") << 5 << true;
        QTest::addRow("20") << 20 << true;
        QTest::addRow("21") << 21 << false;
    }
    void wakeWordAckAfterZeros()
    {
        QFETCH(int, zeros);
        QFETCH(bool, accepted);
        type = 2;
        QVERIFY(startSimulator({QStringLiteral("--type"), QStringLiteral("2"), QStringLiteral("--fault"),
                                QStringLiteral("zeros:%1").arg(zeros)}));
        SimulatedEscape escape(3);
        ScriptedMessages shown;
        QByteArray club;
        if (accepted) {
            QVERIFY(exchange('G', QByteArray(), &club, 4));
            QVERIFY(shown.shown.isEmpty());
        } else {
            QVERIFY(!exchange('G', QByteArray(), &club, 4));
            QCOMPARE(shown.texts(), QStringList{LangString(29)});
        }
    }
};

QTEST_GUILESS_MAIN(TestLinkSimulator)
#include "tst_link_simulator.moc"
