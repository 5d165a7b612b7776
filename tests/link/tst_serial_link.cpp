// The byte level of the link: open, write, read, the running checksum and
// the error flag, against a scripted port.
#include "ScriptedPort.h"
#include "link/Communicatie.h"
#include "link/PortSlots.h"

#include <QtTest>

class TestSerialLink : public QObject {
    Q_OBJECT

    SerialLink link;
    // Non-owning pointer to the scripted port handed to link by move in init. Tests use it to
    // script input and to see what was opened, written or closed.
    ScriptedPort *port = nullptr;

private slots:
    // Each test gets a fresh scripted port and the state of a link that was never opened: checksum
    // 0, failed set and endOfData clear. These are the same values startsClosedAndFailed expects
    // from a new SerialLink.
    void init()
    {
        auto p = std::make_unique<ScriptedPort>();
        port = p.get();
        link.setPort(std::move(p));
        link.checksum = 0;
        link.failed = true;
        link.endOfData = false;
    }

    void startsClosedAndFailed()
    {
        SerialLink fresh;
        QVERIFY(fresh.failed);
        QCOMPARE(fresh.checksum, uint8_t(0));
        QVERIFY(!fresh.endOfData);
        QVERIFY(!fresh.port().isOpen());
    }

    void openUsesTheSlotDevice_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < PortSlots::Count; ++i)
            QTest::addRow("slot %d", i) << i;
    }
    // Open(index) opens exactly the device PortSlots gives for that slot, once, and clears failed.
    void openUsesTheSlotDevice()
    {
        QFETCH(int, index);
        QVERIFY(link.Open(index));
        QVERIFY(!link.failed);
        QCOMPARE(port->openedNames, QStringList{PortSlots::deviceName(index)});
    }

    // Reopening first closes the port that is open, so one close is recorded and the port ends up
    // open on slot 1.
    void openClosesTheOpenPortFirst()
    {
        QVERIFY(link.Open(0));
        QVERIFY(link.Open(1));
        QCOMPARE(port->closes, 1);
        QVERIFY(port->isOpen());
    }

    // With opens set to false, the second Open fails after closing slot 0's port, so nothing stays
    // open and failed is set again.
    void failedOpenLeavesNoPortAndTheFlagSet()
    {
        QVERIFY(link.Open(0));
        link.failed = false;
        port->opens = false;
        QVERIFY(!link.Open(2));
        QVERIFY(link.failed);
        QVERIFY(!port->isOpen());
    }

    // An index outside the slot table makes no open attempt at all.
    void slotOutsideTheTableDoesNotOpen()
    {
        QVERIFY(!link.Open(-1));
        QVERIFY(port->openedNames.isEmpty());
        QVERIFY(link.failed);
    }

    // The checksum is 8 bits wide: 0x40 + 0xFF + 0x02 = 0x141, which is kept as 0x41.
    void checksumWraps()
    {
        QVERIFY(link.Open(0));
        link.checksum = 0x40;
        link.WriteByte(0xFF);
        link.WriteByte(0x02);
        QCOMPARE(link.checksum, uint8_t(0x41));
        QCOMPARE(port->written, bytes({0xFF, 0x02}));
        QVERIFY(!link.failed);
    }

    // Without a port, Write still adds each byte (0x30+0x31+0x32+0x33 = 0xC6) and leaves failed
    // set.
    void writeCountsEvenWithoutAPort()
    {
        link.Write(QByteArrayLiteral("0123"));
        QCOMPARE(link.checksum, uint8_t(0x30 + 0x31 + 0x32 + 0x33));
        QVERIFY(link.failed);
    }

    // Only 50 of the 102 bytes arrive, so Read fails and adds nothing to the checksum. It still
    // writes a terminating zero at buffer[102], so the buffer must be one byte longer than the
    // count.
    void shortReadLeavesChecksumAndSetsFailed()
    {
        QVERIFY(link.Open(0));
        link.checksum = 0x77;
        port->incoming = QByteArray(50, 'x');
        char buffer[103];
        std::memset(buffer, 0x55, sizeof buffer);
        QVERIFY(!link.Read(buffer, 102));
        QVERIFY(link.failed);
        QCOMPARE(link.checksum, uint8_t(0x77));
        QCOMPARE(buffer[102], '\0');
    }

    // 0x30+0x31+0xFF+0x33 = 0x193, so the checksum becomes 0x93.
    void fullReadAddsAndTerminates()
    {
        QVERIFY(link.Open(0));
        port->incoming = bytes({0x30, 0x31, 0xFF, 0x33});
        char buffer[5] = {1, 1, 1, 1, 1};
        QVERIFY(link.Read(buffer, 4));
        QCOMPARE(link.checksum, uint8_t(0x30 + 0x31 + 0xFF + 0x33));
        QCOMPARE(buffer[4], '\0');
        QVERIFY(!link.failed);
    }

    // Unlike Write, Read with no port changes neither failed nor the checksum.
    void readWithoutAPortChangesNothing()
    {
        link.failed = false;
        QByteArray got;
        QVERIFY(!link.Read(got, 4));
        QVERIFY(!link.failed);
        QCOMPARE(link.checksum, uint8_t(0));
    }

    // 0x10 + 0xFF wraps to 0x0F, and UncountByte subtracts the same byte to get back to 0x10.
    void readByteThenUncountLeavesChecksum()
    {
        QVERIFY(link.Open(0));
        link.checksum = 0x10;
        port->incoming = bytes({0xFF});
        QCOMPARE(link.ReadByte(), 0xFF);
        QCOMPARE(link.checksum, uint8_t(0x0F));
        link.UncountByte(0xFF);
        QCOMPARE(link.checksum, uint8_t(0x10));
    }

    // With nothing incoming, ReadByte keeps polling. It asks about Escape exactly five times and
    // gives the idle hook at least as many turns, then returns -1 with failed set.
    void readByteWaitsUntilEscape()
    {
        SimulatedEscape escape(5);
        QVERIFY(link.Open(0));
        QCOMPARE(link.ReadByte(), -1);
        QVERIFY(link.failed);
        QCOMPARE(escape.queries, 5);
        QVERIFY(escape.idles >= 5); // the screens got their turns
    }

    // A byte that is already waiting is returned before Escape is ever asked about. A zero byte is
    // a valid result, not a failure.
    void readByteReturnsAByteWithoutAskingForEscape()
    {
        SimulatedEscape escape(1);
        QVERIFY(link.Open(0));
        port->incoming = bytes({0x00});
        QCOMPARE(link.ReadByte(), 0);
        QCOMPARE(escape.queries, 0);
        QVERIFY(!link.failed);
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_serial_link.moc"
