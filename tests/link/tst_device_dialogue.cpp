// The command dialogue over a scripted port: frames byte for byte, the
// acknowledgements and status bytes with the message each one shows, the
// port test.
#include "ScriptedPort.h"
#include "common/ScriptedMessages.h"
#include "base/Strings.h"
#include "link/Communicatie.h"
#include "link/PortSlots.h"

#include <QtTest>

namespace {
// Software types given to the link through settings. The rows below show 3 taking the wake-word
// dialogue, and 0 and 5 taking the escape dialogue.
constexpr int Belgium = 0, International = 3, Taiwan = 5;

// A language string; -1 stands for the user's Escape, told in a fixed text.
const QString Stopped = QStringLiteral("Communication stopped!");
QString plain(int n) { return n == -1 ? Stopped : LangString(n); }
} // namespace

// Tests SerialLink's command dialogue against a ScriptedPort. Each case gets a fresh port from
// init. Whatever use() last set is the software type the link reads back through its settings.
class TestDeviceDialogue : public QObject {
    Q_OBJECT

    SerialLink link;
    // Non-owning pointer to the port that the link owns after setPort. It is replaced by each
    // init, so it is only valid within one case.
    ScriptedPort *port = nullptr;
    // Read by the settings lambda each time the link asks for it. A change between two exchanges
    // therefore changes the dialogue of the second one.
    int type = Belgium;
    // Counts calls to onPortUnavailable, the hook that opens the settings screen.
    int settingsScreens = 0;

    // Takes effect at the next exchange, not at once.
    void use(int softwareType)
    {
        type = softwareType;
    }

private slots:
    // The link object lives across all cases. Its checksum and endOfData, which carry over from
    // one exchange to the next, are reset here along with the counter and type, so no case
    // inherits state from the one before.
    void init()
    {
        auto p = std::make_unique<ScriptedPort>();
        port = p.get();
        link.setPort(std::move(p));
        // The 2 given with the type is the number that portUnavailable expects
        // PortSlots::deviceName to be asked about in its message.
        link.settings = [this] { return LinkSettings{type, 2}; };
        link.onPortUnavailable = [this] { ++settingsScreens; };
        link.checksum = 0;
        link.endOfData = false;
        settingsScreens = 0;
        type = Belgium;
    }

    // Every software type listed here speaks the wake-word dialogue.
    void wakeWordFrame_data()
    {
        QTest::addColumn<int>("softwareType");
        for (int t : {1, 2, 3, 6})
            QTest::addRow("type %d", t) << t;
    }
    // The wake word KWRT goes out alone and is not summed. The frame proper is KWR plus the
    // command, and its checksum is 0x4B + 0x57 + 0x52 + 0x76 = 0x16A, kept as the low byte 0x6A.
    void wakeWordFrame()
    {
        QFETCH(int, softwareType);
        use(softwareType);
        // The ready answer to KWRT; without it BeginCommand fails.
        port->incoming = "O";
        QVERIFY(link.BeginCommand('v'));
        link.WriteChecksum();
        const uint8_t check = uint8_t('K' + 'W' + 'R' + 'v');
        QCOMPARE(port->written, QByteArrayLiteral("KWRTKWRv") + char(check));
        // One exchange opens the port once.
        QCOMPARE(port->openedNames.size(), 1);
    }

    // Types that take the escape dialogue, -1 among them.
    void escapeFrame_data()
    {
        QTest::addColumn<int>("softwareType");
        for (int t : {-1, 0, 4, 5})
            QTest::addRow("type %d", t) << t;
    }
    void escapeFrame()
    {
        QFETCH(int, softwareType);
        use(softwareType);
        QVERIFY(link.BeginCommand('G'));
        // After BeginCommand the sum already holds ESC, 'A' and the command: 0x1B + 0x41 + 0x47 =
        // 0xA3. WriteChecksum sends exactly that byte.
        QCOMPARE(link.checksum, uint8_t(0x1B + 0x41 + 0x47));
        link.WriteChecksum();
        QCOMPARE(port->written, bytes({0x1B, 0x41, 0x47, 0xA3}));
    }

    // With the default type 0, BeginCommand cannot return before its four pauses have passed, 10 +
    // 10 + 100 + 100 = 220 ms.
    void escapeFrameWaits()
    {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(link.BeginCommand('G'));
        QVERIFY(clock.elapsed() >= 10 + 10 + 100 + 100);
    }

    void clubNumberFrameWithData()
    {
        // Answers only the lone checksum byte. Here 0x1B + 0x41 + 0x46 + '0' + '1' + '2' + '3' =
        // 360, which leaves 0x68. The reply 1B 42 00 ends with 0x5D = 0x1B + 0x42, so its sum
        // checks out.
        port->onWrite = [](ScriptedPort &p, const QByteArray &w) {
            if (w.size() == 1 && uint8_t(w[0]) == 0x68)
                p.incoming = bytes({0x1B, 0x42, 0x00, 0x5D});
        };
        QScopedPointer<ScriptedMessages> shown(new ScriptedMessages);
        QVERIFY(link.BeginCommand('F'));
        link.Write(QByteArrayLiteral("0123"));
        link.WriteChecksum();
        QVERIFY(link.ReadAck());
        QVERIFY(link.VerifyChecksum());
        QCOMPARE(port->written, bytes({0x1B, 0x41, 0x46, 0x30, 0x31, 0x32, 0x33, 0x68}));
        QVERIFY(shown->shown.isEmpty());
    }

    // The dialogue is chosen per exchange: type 3 first, then type 5 on the same link. The second
    // exchange writes only the escape frame.
    void dialogueChosenAtEachExchange()
    {
        use(International);
        port->incoming = "O";
        QVERIFY(link.BeginCommand('G'));
        use(Taiwan);
        port->written.clear();
        QVERIFY(link.BeginCommand('G'));
        QCOMPARE(port->written, bytes({0x1B, 0x41, 0x47}));
        // The port is opened again for the second exchange.
        QCOMPARE(port->openedNames.size(), 2); // opened afresh each time
    }

    // A port that will not open yields one box naming the device, and calls the settings-screen
    // hook once. Nothing is written to the port.
    void portUnavailable()
    {
        ScriptedMessages shown;
        port->opens = false;
        QVERIFY(!link.BeginCommand('G'));
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown[0].kind, ScriptedMessages::Shown::Box);
        QCOMPARE(shown.shown[0].text, LangString(23) + QStringLiteral("\n") + PortSlots::deviceName(2));
        QCOMPARE(shown.shown[0].caption, LangString(24));
        QCOMPARE(settingsScreens, 1);
        QVERIFY(port->written.isEmpty());
    }

    void wakeWordUnanswered_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addRow("wrong byte") << QByteArray("x");
        QTest::addRow("nothing, Escape") << QByteArray();
    }
    // Whether the wake word gets a wrong byte or no answer at all, BeginCommand gives up after
    // KWRT. It shows a fixed English box under caption 27 and leaves the settings screen alone.
    void wakeWordUnanswered()
    {
        QFETCH(QByteArray, answer);
        SimulatedEscape escape(3);
        ScriptedMessages shown;
        use(International);
        port->incoming = answer;
        QVERIFY(!link.BeginCommand('v'));
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown[0].kind, ScriptedMessages::Shown::Box);
        QCOMPARE(shown.shown[0].text, QStringLiteral("Error communication,\nCheck cable and DRAVEL"));
        QCOMPARE(shown.shown[0].caption, LangString(27));
        QCOMPARE(port->written, QByteArrayLiteral("KWRT"));
        QCOMPARE(settingsScreens, 0);
    }

    // Every acknowledgement of both dialogues and what it shows.
    void readAck_data()
    {
        QTest::addColumn<int>("softwareType");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("text"); // 0: nothing shown; -1: the user's Escape
        QTest::addColumn<bool>("endOfData");

        // Wake-word acknowledgements: up to 20 zero bytes may come before 'O'.
        QTest::addRow("wake O") << 1 << QByteArray("O") << true << 0 << false;
        QTest::addRow("wake 5 zeros then O") << 2 << (QByteArray(5, '\0') + 'O') << true << 0 << false;
        QTest::addRow("wake 20 zeros then O") << 3 << (QByteArray(20, '\0') + 'O') << true << 0 << false;
        // The 21st zero already fails with text 29, though an 'O' follows.
        QTest::addRow("wake 21 zeros") << 6 << (QByteArray(21, '\0') + 'O') << false << 29 << false;
        QTest::addRow("wake C") << 1 << QByteArray("C") << false << 30 << false;
        QTest::addRow("wake G") << 1 << QByteArray("G") << false << 31 << false;
        QTest::addRow("wake FF") << 1 << bytes({0xFF}) << false << 29 << false;
        // With no byte at all, or zeros and then silence, the wait ends through Escape.
        QTest::addRow("wake nothing (Escape)") << 1 << QByteArray() << false << -1 << false;
        QTest::addRow("wake zeros then Escape") << 1 << QByteArray(3, '\0') << false << -1 << false;
        QTest::addRow("wake other") << 1 << QByteArray("x") << false << 32 << false;
        QTest::addRow("wake 1") << 1 << bytes({0x01}) << false << 32 << false;

        // Escape acknowledgements are ESC 'B' and a status byte. Only status 0 is accepted, and
        // status 5 is refused silently with endOfData set.
        QTest::addRow("escape 0") << 0 << bytes({0x1B, 0x42, 0}) << true << 0 << false;
        QTest::addRow("escape 5") << 4 << bytes({0x1B, 0x42, 5}) << false << 0 << true;
        QTest::addRow("escape 32") << 5 << bytes({0x1B, 0x42, 32}) << false << 33 << false;
        QTest::addRow("escape 33") << 0 << bytes({0x1B, 0x42, 33}) << false << 35 << false;
        QTest::addRow("escape 34") << 0 << bytes({0x1B, 0x42, 34}) << false << 36 << false;
        QTest::addRow("escape 35") << 0 << bytes({0x1B, 0x42, 35}) << false << 34 << false;
        QTest::addRow("escape FF") << 0 << bytes({0x1B, 0x42, 0xFF}) << false << 29 << false;
        // Any status without its own text shows 32.
        QTest::addRow("escape 1") << 0 << bytes({0x1B, 0x42, 1}) << false << 32 << false;
        QTest::addRow("escape 4") << 0 << bytes({0x1B, 0x42, 4}) << false << 32 << false;
        QTest::addRow("escape 36") << 0 << bytes({0x1B, 0x42, 36}) << false << 32 << false;
        QTest::addRow("escape no status (Escape)") << 0 << bytes({0x1B, 0x42}) << false << -1 << false;
        // ReadAck does not skip leading bytes; compare awaitReplySkipsBytesBeforeEsc.
        QTest::addRow("escape not ESC") << 0 << bytes({0x00, 0x1B, 0x42, 0}) << false << 29 << false;
        QTest::addRow("escape not B") << 0 << bytes({0x1B, 0x41, 0}) << false << 29 << false;
        QTest::addRow("escape nothing (Escape)") << 0 << QByteArray() << false << -1 << false;
    }
    // The checksum is preset to 0x99, which shows that an accepted acknowledgement restarts the
    // sum. It then holds 0x1B + 0x42 for the escape dialogue, or 'O' for the wake word; zeros and
    // status 0 add nothing.
    void readAck()
    {
        QFETCH(int, softwareType);
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        QFETCH(int, text);
        QFETCH(bool, endOfData);
        SimulatedEscape escape(2);
        ScriptedMessages shown;
        use(softwareType);
        // Opened directly, so ReadAck is tested without a frame having been sent.
        QVERIFY(link.Open(0));
        link.checksum = 0x99;
        port->incoming = answer;
        QCOMPARE(link.ReadAck(), accepted);
        QCOMPARE(link.endOfData, endOfData);
        if (text == 0) {
            QVERIFY2(shown.shown.isEmpty(), qPrintable(shown.texts().join('|')));
        } else {
            QCOMPARE(shown.shown.size(), 1);
            QCOMPARE(shown.shown[0].kind, ScriptedMessages::Shown::Plain);
            QCOMPARE(shown.shown[0].text, plain(text));
        }
        if (accepted)
            QCOMPARE(link.checksum, uint8_t(softwareType == 0 ? 0x1B + 0x42 : 'O'));
    }

    // With nothing to read, Escape ends the wait, shows the fixed text and marks the link failed.
    void escapeDuringReadAck()
    {
        SimulatedEscape escape(1);
        ScriptedMessages shown;
        QVERIFY(link.Open(0));
        QVERIFY(!link.ReadAck());
        QCOMPARE(shown.texts(), QStringList{Stopped});
        QVERIFY(link.failed);
    }

    void verifyChecksum_data()
    {
        QTest::addColumn<int>("offBy");
        QTest::addRow("equal") << 0;
        QTest::addRow("one more") << 1;
        QTest::addRow("one less") << -1;
    }
    // The reply's own sum is 0x1B + 0x42 + 0x30 + 0x31 + 0x32 + 0x33 = 291, which leaves 0x23. Off
    // by one either way, the check fails with its English message.
    void verifyChecksum()
    {
        QFETCH(int, offBy);
        ScriptedMessages shown;
        QVERIFY(link.Open(0));
        port->incoming = bytes({0x1B, 0x42, 0x00, 0x30, 0x31, 0x32, 0x33});
        port->incoming.append(char(0x23 + offBy));
        QVERIFY(link.ReadAck());
        QByteArray club;
        QVERIFY(link.Read(club, 4));
        QCOMPARE(club, QByteArrayLiteral("0123"));
        QCOMPARE(link.VerifyChecksum(), offBy == 0);
        if (offBy == 0)
            QVERIFY(shown.shown.isEmpty());
        else
            QCOMPARE(shown.texts(), QStringList{QStringLiteral("ERROR : Checksom wrong (While recieving)")});
    }

    // Only two of four data bytes arrive, so Read fails. VerifyChecksum must then fail whatever
    // byte comes late, showing text 37.
    void shortRecordFailsVerifyEvenWhenAByteMatches()
    {
        ScriptedMessages shown;
        QVERIFY(link.Open(0));
        port->incoming = bytes({0x1B, 0x42, 0x00, 0x30, 0x31});
        QVERIFY(link.ReadAck());
        QByteArray club;
        QVERIFY(!link.Read(club, 4));
        port->incoming = bytes({0x5D}); // late byte equal to the sum so far
        QVERIFY(!link.VerifyChecksum());
        QCOMPARE(shown.texts(), QStringList{LangString(37)});
        // The next reply is judged afresh.
        shown.clear();
        // A full reply after that is summed from its own ESC: 0x1B + 0x42 = 0x5D.
        port->incoming = bytes({0x1B, 0x42, 0x00, 0x5D});
        QVERIFY(link.ReadAck());
        QVERIFY(link.VerifyChecksum());
    }

    // No checksum byte ever comes, and Escape ends the wait.
    void verifyChecksumEndedByEscape()
    {
        SimulatedEscape escape(1);
        ScriptedMessages shown;
        QVERIFY(link.Open(0));
        QVERIFY(!link.VerifyChecksum());
        QCOMPARE(shown.texts(), QStringList{Stopped});
    }

    // AwaitReply throws away every byte before the first ESC, including the 'B' and 'A' that could
    // pass for frame bytes. None of them enters the sum.
    void awaitReplySkipsBytesBeforeEsc()
    {
        SimulatedEscape escape(-1);
        ScriptedMessages shown;
        QVERIFY(link.Open(0));
        port->incoming = bytes({0x00, 0xFF, 0x42, 0x41, 0x1B, 0x42, 0x00, 0x12, 0x34, 0x56, 0x78});
        port->incoming.append(char(sum8(bytes({0x1B, 0x42, 0x00, 0x12, 0x34, 0x56, 0x78}))));
        QVERIFY(link.AwaitReply());
        QCOMPARE(link.checksum, uint8_t(0x1B + 0x42));
        QByteArray chip;
        QVERIFY(link.Read(chip, 4));
        QVERIFY(link.VerifyChecksum());
        QVERIFY(shown.shown.isEmpty());
    }

    // AwaitReply maps status bytes to the same texts as ReadAck, with status 5 again silent apart
    // from endOfData.
    void awaitReplyStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("text");
        QTest::addRow("5") << 5 << 0;
        QTest::addRow("32") << 32 << 33;
        QTest::addRow("33") << 33 << 35;
        QTest::addRow("34") << 34 << 36;
        QTest::addRow("35") << 35 << 34;
        QTest::addRow("FF") << 0xFF << 29;
        QTest::addRow("9") << 9 << 32;
    }
    void awaitReplyStatus()
    {
        QFETCH(int, status);
        QFETCH(int, text);
        ScriptedMessages shown;
        QVERIFY(link.Open(0));
        port->incoming = bytes({0x1B, 0x42, status});
        QVERIFY(!link.AwaitReply());
        QCOMPARE(link.endOfData, status == 5);
        QCOMPARE(shown.texts(), text ? QStringList{LangString(text)} : QStringList{});
    }

    // A reading answered with status 0xFF was stopped with "C" at the
    // device: no message; any other refusal is shown as ever.
    void awaitReadingStoppedAtDevice_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("text");
        QTest::addRow("FF") << 0xFF << 0;
        QTest::addRow("34") << 34 << 36;
    }
    // AwaitReading differs from AwaitReply only for status 0xFF: it sets stoppedAtDevice and shows
    // nothing.
    void awaitReadingStoppedAtDevice()
    {
        QFETCH(int, status);
        QFETCH(int, text);
        ScriptedMessages shown;
        QVERIFY(link.Open(0));
        port->incoming = bytes({0x1B, 0x42, status});
        QVERIFY(!link.AwaitReading());
        QCOMPARE(link.stoppedAtDevice, status == 0xFF);
        QCOMPARE(shown.texts(), text ? QStringList{LangString(text)} : QStringList{});
    }

    // ESC followed by 'A' instead of 'B' is refused with text 29.
    void awaitReplyNotB()
    {
        ScriptedMessages shown;
        QVERIFY(link.Open(0));
        port->incoming = bytes({0x1B, 0x41, 0x00});
        QVERIFY(!link.AwaitReply());
        QCOMPARE(shown.texts(), QStringList{LangString(29)});
    }

    void awaitReplyStoppedByEscape_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addRow("tap") << false;
        QTest::addRow("held") << true;
    }
    // A single tap and a held Escape key both end the wait on an incomplete reply, with the same
    // plain text.
    void awaitReplyStoppedByEscape()
    {
        QFETCH(bool, held);
        SimulatedEscape escape(held ? -1 : 4);
        escape.down = held;
        ScriptedMessages shown;
        QVERIFY(link.Open(0));
        port->incoming = bytes({0x00, 0x12});
        QVERIFY(!link.AwaitReply());
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Communication stopped!")});
        QCOMPARE(shown.shown[0].kind, ScriptedMessages::Shown::Plain);
    }

    // The port test of the settings screen.
    void testConnection_data()
    {
        QTest::addColumn<int>("softwareType");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("kinds"); // "plain" or the caption of a box

        // On success the port test shows text 26 as a plain message. After a failed escape
        // exchange it adds text 25 to whatever the exchange showed.
        const QString portal = LangString(26);
        const QString noAnswer = LangString(25);
        QTest::addRow("wake ready") << 3 << QByteArray("O") << true << QStringList{portal} << QStringList{"plain"};
        QTest::addRow("wake wrong") << 3 << QByteArray("C") << false << QStringList{LangString(28)}
                                    << QStringList{LangString(27)};
        QTest::addRow("escape club number")
            << 0 << bytes({0x1B, 0x42, 0x00, 0x30, 0x31, 0x32, 0x33, 0x23}) << true << QStringList{portal}
            << QStringList{"plain"};
        QTest::addRow("escape silent")
            << 0 << QByteArray() << false << QStringList{Stopped, noAnswer} << QStringList{"plain", "plain"};
        QTest::addRow("escape slave not connected")
            << 4 << bytes({0x1B, 0x42, 33}) << false << QStringList{LangString(35), noAnswer}
            << QStringList{"plain", "plain"};
        // A short club number adds no text of its own, only 25.
        QTest::addRow("escape short club number") << 5 << bytes({0x1B, 0x42, 0x00, 0x30, 0x31}) << false
                                                  << QStringList{noAnswer} << QStringList{"plain"};
        QTest::addRow("escape checksum off")
            << 0 << bytes({0x1B, 0x42, 0x00, 0x30, 0x31, 0x32, 0x33, 0x24}) << false
            << QStringList{LangString(37), noAnswer} << QStringList{"plain", "plain"};
    }
    // The hook answers the wake word or the write ending in 0xA3. That byte is the checksum of the
    // escape 'G' frame, so the escape port test reads the club number. No row may open the
    // settings screen.
    void testConnection()
    {
        QFETCH(int, softwareType);
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, kinds);
        SimulatedEscape escape(2);
        ScriptedMessages shown;
        use(softwareType);
        port->onWrite = [answer](ScriptedPort &p, const QByteArray &w) {
            if (w == "KWRT" || uint8_t(w.back()) == 0xA3)
                p.incoming = answer;
        };
        QCOMPARE(link.TestConnection(), ok);
        QCOMPARE(shown.texts(), texts);
        QStringList seen;
        for (const auto &s : shown.shown)
            seen << (s.kind == ScriptedMessages::Shown::Plain ? QStringLiteral("plain") : s.caption);
        QCOMPARE(seen, kinds);
        QCOMPARE(settingsScreens, 0);
        QCOMPARE(port->written.left(4), softwareType == 3 ? QByteArrayLiteral("KWRT") : bytes({0x1B, 0x41, 0x47, 0xA3}));
    }

    // Unlike BeginCommand, the port test shows its box under a fixed English caption and does not
    // call onPortUnavailable.
    void testConnectionPortUnavailable()
    {
        ScriptedMessages shown;
        port->opens = false;
        QVERIFY(!link.TestConnection());
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown[0].text, LangString(23) + QStringLiteral("\n") + PortSlots::deviceName(2));
        QCOMPARE(shown.shown[0].caption, QStringLiteral("Communication portal"));
        QCOMPARE(settingsScreens, 0); // the settings screen asked
    }
};

QTEST_GUILESS_MAIN(TestDeviceDialogue)
#include "tst_device_dialogue.moc"
