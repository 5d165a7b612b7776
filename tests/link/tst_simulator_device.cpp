// The simulated device on its own: framing, memory and faults.
#include "ScriptedPort.h"
#include "sim/Device.h"

#include <QtTest>

class TestSimulatorDevice : public QObject {
    Q_OBJECT

    QByteArray sent;
    // Log lines, checked in the stray-byte test for their "| junk" ending.
    QStringList logged;

    void attach(Device &d)
    {
        d.send = [this](const QByteArray &b, const QString &) { sent += b; };
        d.log = [this](const QString &line) { logged << line; };
    }
    static void feed(Device &d, const QByteArray &bytes)
    {
        for (char c : bytes)
            d.receive(c, 1.0);
    }
    // Each ask or reply built with this ends in the low 8 bits of the sum of its bytes.
    static QByteArray framed(const QByteArray &frame) { return frame + char(sum8(frame)); }

private slots:
    void init()
    {
        sent.clear();
        logged.clear();
    }

    void keepsTheClubNumberAndHandsItBack()
    {
        Device d(Dialogue::Escape);
        attach(d);
        // This frame is written out with its sum: 0x1B+0x41+0x46+0x30+0x31+0x32+0x33 = 0x168, kept
        // as 0x68. Each acknowledgement is 0x1B, 0x42, 0x00 and the sum 0x5D.
        feed(d, bytes({0x1B, 0x41, 0x46, 0x30, 0x31, 0x32, 0x33, 0x68}));
        QCOMPARE(sent, bytes({0x1B, 0x42, 0x00, 0x5D}));
        sent.clear();
        feed(d, framed(QByteArrayLiteral("\x1b" "AH654321")));
        QCOMPARE(sent, bytes({0x1B, 0x42, 0x00, 0x5D}));
        QCOMPARE(d.memory.pin, QByteArrayLiteral("654321"));
        sent.clear();
        feed(d, bytes({0x1B, 0x41, 0x47, 0xA3}));
        // The four bytes stored by the first frame come back here: 0x5D + 0x30+0x31+0x32+0x33 =
        // 0x123, kept as 0x23. The second frame changed only memory.pin.
        QCOMPARE(sent, bytes({0x1B, 0x42, 0x00, 0x30, 0x31, 0x32, 0x33, 0x23}));
    }

    // The first frame goes in with no trailing sum and is still answered with a lone 'O'. The next
    // frame carries a sum and gets back 'O', the four stored digits and a sum.
    void wakeWordDialogue()
    {
        Device d(Dialogue::Wake);
        attach(d);
        d.command(QStringLiteral("club 0123"));
        feed(d, QByteArrayLiteral("KWRT"));
        QCOMPARE(sent, QByteArray("O"));
        sent.clear();
        feed(d, framed(QByteArrayLiteral("KWRG")));
        QCOMPARE(sent, framed(QByteArrayLiteral("O0123")));
    }

    void strayBytesBeforeAFrameAreSkipped()
    {
        Device d(Dialogue::Escape);
        attach(d);
        // The leading 0x00, 0x41 and the first of the two 0x1B bytes do not belong to the closing
        // frame. They are skipped, the frame is still answered, and the first log line reports
        // junk.
        feed(d, bytes({0x00, 0x41, 0x1B, 0x1B, 0x41, 0x47, 0xA3}));
        QCOMPARE(sent.left(3), bytes({0x1B, 0x42, 0x00}));
        QVERIFY(logged.first().endsWith(QLatin1String("| junk")));
    }

    void wrongChecksumAndUnknownCommand_data()
    {
        QTest::addColumn<int>("dialogue");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("answer");
        // A sound ask of these three bytes ends in 0x1B+0x41+0x47 = 0xA3, so 0xA4 is off by one.
        // The reply code counts in the sum: 0x5D+32 = 0x7D and 0x5D+99 = 0xC0. The wake-word
        // dialogue answers with a bare "C" or "E".
        QTest::addRow("escape, checksum") << int(Dialogue::Escape) << bytes({0x1B, 0x41, 0x47, 0xA4}) << bytes({0x1B, 0x42, 32, 0x7D});
        QTest::addRow("escape, unknown") << int(Dialogue::Escape) << framed(QByteArrayLiteral("\x1b" "Az")) << bytes({0x1B, 0x42, 99, 0xC0});
        QTest::addRow("wake, checksum") << int(Dialogue::Wake) << QByteArrayLiteral("KWRG\x01") << QByteArray("C");
        QTest::addRow("wake, unknown") << int(Dialogue::Wake) << framed(QByteArrayLiteral("KWRz")) << QByteArray("E");
    }
    void wrongChecksumAndUnknownCommand()
    {
        QFETCH(int, dialogue);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, answer);
        Device d{Dialogue(dialogue)};
        attach(d);
        feed(d, frame);
        QCOMPARE(sent, answer);
    }

    // A fault without a count spoils only the next reply. "status" puts its code where 0x00 goes
    // (0x5D+34 = 0x7F), and "badsum" raises the sum by one. "zeros 2" sends two zero bytes before
    // a sound reply, and the two 0xFF bytes of "filler 2" are left out of the sum, which stays
    // 0x5D.
    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray sound = bytes({0x1B, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5D});
        QTest::addRow("status") << "fault status 34" << bytes({0x1B, 0x42, 34, 0x7F});
        QTest::addRow("badsum") << "fault badsum" << bytes({0x1B, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5E});
        QTest::addRow("silence") << "fault silence" << QByteArray();
        QTest::addRow("zeros") << "fault zeros 2" << QByteArray(2, '\0') + sound;
        QTest::addRow("filler") << "fault filler 2" << bytes({0x1B, 0x42, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x5D});
    }
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, answer);
        Device d(Dialogue::Escape);
        attach(d);
        QVERIFY(d.command(fault).endsWith(QLatin1String(" set")));
        const QByteArray ask = bytes({0x1B, 0x41, 0x47, 0xA3});
        feed(d, ask);
        QCOMPARE(sent, answer);
        sent.clear();
        feed(d, ask); // one reply only
        QCOMPARE(sent, bytes({0x1B, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5D}));
    }

    void faultCounts()
    {
        Device d(Dialogue::Escape);
        attach(d);
        // A trailing count makes the fault last that many replies: two replies with status 33 (sum
        // 0x7E), then a sound one. "always" keeps the fault until "fault clear".
        d.command(QStringLiteral("fault status 33 2"));
        const QByteArray ask = bytes({0x1B, 0x41, 0x47, 0xA3});
        for (int i = 0; i < 3; ++i)
            feed(d, ask);
        QCOMPARE(sent, bytes({0x1B, 0x42, 33, 0x7E, 0x1B, 0x42, 33, 0x7E, 0x1B, 0x42, 0, 0, 0, 0, 0, 0x5D}));
        d.command(QStringLiteral("fault silence always"));
        sent.clear();
        for (int i = 0; i < 3; ++i)
            feed(d, ask);
        QVERIFY(sent.isEmpty());
        d.command(QStringLiteral("fault clear"));
        feed(d, ask);
        QVERIFY(!sent.isEmpty());
    }

    // The error answers cover an unknown fault, a missing number, a zero count and a chip code
    // with a non-hexadecimal digit.
    void commandLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("answer");
        QTest::addRow("bad fault") << "fault sparks" << "unknown fault: sparks";
        QTest::addRow("fault without number") << "fault status" << "fault status needs a number";
        QTest::addRow("bad count") << "fault badsum 0" << "bad count: 0";
        QTest::addRow("chip not hex") << "chip 12G4" << "chip needs a hexadecimal code";
        QTest::addRow("chip") << "chip 0a1b2c3d" << "chip 0a1b2c3d at the antenna";
        QTest::addRow("key C") << "C" << "key C pressed";
        QTest::addRow("unknown") << "dance" << "unknown command: dance (try help)";
        QTest::addRow("type") << "type 6" << "wake-word dialogue";
    }
    void commandLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, answer);
        Device d(Dialogue::Escape);
        attach(d);
        QCOMPARE(d.command(line), answer);
        QVERIFY(sent.isEmpty()); // nothing waits, so nothing goes on the line
    }

    void keepsARaceListOfVariableLength()
    {
        Device d(Dialogue::Wake);
        attach(d);
        // The list is 14 + 94 + 14 = 122 bytes. The frame is answered only once its sum byte
        // arrives, after which all 122 bytes sit in memory.raceList and "show" names both races.
        QByteArray entries = QByteArray(1, char(1)) + QByteArrayLiteral("NOYON").leftJustified(13, '\0');
        entries += QByteArray(94, '\0');
        entries += char(1) + QByteArrayLiteral("BARCELONA123") + '\0';
        const QByteArray frame = QByteArrayLiteral("KWRV") + entries;
        // One byte short of the checksum the frame is not yet complete.
        feed(d, frame);
        QVERIFY(sent.isEmpty());
        feed(d, QByteArray(1, char(sum8(frame))));
        QCOMPARE(sent, framed(QByteArrayLiteral("O")));
        QCOMPARE(d.memory.raceList, entries);
        QVERIFY(d.command(QStringLiteral("show")).contains(QLatin1String("races in use: 1 NOYON, 96 BARCELONA123")));
    }

    void handsRingsBackAsTheDownloadReadsThem()
    {
        Device d(Dialogue::Escape);
        d.softwareType = 4;
        attach(d);
        // Type 4: 25 data bytes; the ring number's "-" goes back before its 3rd character.
        feed(d, framed(QByteArrayLiteral("\x1b" "AO") + bytes({0, 0}) + "0A1B2C3DUAE-98-1234567V"));
        // Storing the ring gets a bare sound acknowledgement.
        QCOMPARE(sent, bytes({0x1B, 0x42, 0x00, 0x5D}));
        sent.clear();
        // The two bytes after the command choose the ring: 0,0 returns the one stored above, and
        // 0,1 finds none.
        feed(d, framed(QByteArrayLiteral("\x1b" "AP") + bytes({0, 0})));
        QCOMPARE(sent, framed(bytes({0x1B, 0x42, 0x00}) + "0A1B2C3DUA-E98-1234567V"));
        sent.clear();
        feed(d, framed(QByteArrayLiteral("\x1b" "AP") + bytes({0, 1})));
        QCOMPARE(sent, framed(bytes({0x1B, 0x42, 0x05}))); // no more rings: a refusal ends with its sum
    }

    void keepsARingListOfVariableLength()
    {
        Device d(Dialogue::Wake);
        d.softwareType = 1;
        attach(d);
        // Each entry is 20 bytes: 15 characters and then 5 bytes. The frame carries the count 0,2,
        // two entries and three more bytes, and it is answered only once its sum arrives.
        const QByteArray entry = QByteArrayLiteral("BE98000123456 V") + bytes({0x0A, 0x1B, 0x2C, 0x3D, 0x00});
        const QByteArray frame = QByteArrayLiteral("KWRR") + bytes({0, 2}) + entry + entry + bytes({0x3B, 0xC5, 0x00});
        feed(d, frame);
        QVERIFY(sent.isEmpty());
        feed(d, QByteArray(1, char(sum8(frame))));
        QCOMPARE(sent, framed(QByteArrayLiteral("O")));
        sent.clear();
        // The ring fault spoils only the next read-back, cutting ring 2 after half its bytes.
        QCOMPARE(d.command(QStringLiteral("ringfault 2 cut")), QStringLiteral("ring fault at ring 2 set"));
        feed(d, framed(QByteArrayLiteral("KWRr")));
        // 'O', the count, the first entry and half of the second; no checksum.
        QCOMPARE(sent, QByteArrayLiteral("O") + bytes({0, 2}) + entry + entry.left(10));
        sent.clear();
        feed(d, framed(QByteArrayLiteral("KWRr"))); // the fault was taken once
        QCOMPARE(sent, framed(QByteArrayLiteral("O") + bytes({0, 2}) + entry + entry));
    }

    // The unit keeps what it is sent: the licence comes back as it went, "/" and all.
    void handsTheLicenceBackAsSent()
    {
        Device d(Dialogue::Wake);
        d.softwareType = 6;
        attach(d);
        // The record is padded with zeros to 102 bytes, and the read-back is 'O' followed by those
        // same 102 bytes, framed.
        const QByteArray record = QByteArrayLiteral("0123/456").leftJustified(102, '\0');
        feed(d, framed(QByteArrayLiteral("KWRL") + record));
        sent.clear();
        feed(d, framed(QByteArrayLiteral("KWRl")));
        QCOMPARE(sent, framed(QByteArrayLiteral("O") + record));
    }
};

QTEST_GUILESS_MAIN(TestSimulatorDevice)
#include "tst_simulator_device.moc"
