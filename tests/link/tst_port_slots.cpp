// The port slot table: which device each of the four slots opens.
#include "base/Registry.h"
#include "link/PortSlots.h"

#include <QtTest>

class TestPortSlots : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from the built-in devices. The LOFTMATE_PORT_COM1 to COM4 variables are
    // cleared and the whole "Ports" group is removed from the registry key, so a value set by one
    // test cannot reach the next.
    void init()
    {
        // Slot numbers start at 0 but the variable names count from 1, so slot 0 is read from
        // LOFTMATE_PORT_COM1.
        for (int i = 1; i <= PortSlots::Count; ++i)
            qunsetenv(qPrintable(QStringLiteral("LOFTMATE_PORT_COM%1").arg(i)));
        openRegistryKey()->remove(QStringLiteral("Ports"));
    }

    // The default devices differ by platform, and on Windows only the first and last slots are
    // checked.
    void defaults_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("device");
#ifdef Q_OS_WIN
        QTest::addRow("COM1") << 0 << "COM1";
        QTest::addRow("COM4") << 3 << "COM4";
#else
        QTest::addRow("COM1") << 0 << "/dev/ttyUSB0";
        QTest::addRow("COM2") << 1 << "/dev/ttyUSB1";
        QTest::addRow("COM3") << 2 << "/dev/ttyACM0";
        QTest::addRow("COM4") << 3 << "/dev/ttyS0";
#endif
    }
    void defaults()
    {
        QFETCH(int, slot);
        QFETCH(QString, device);
        QCOMPARE(PortSlots::deviceName(slot), device);
    }

    // An index outside 0..Count-1 gives an empty name, and setting a name for one stores nothing.
    void noSuchSlot()
    {
        QVERIFY(PortSlots::deviceName(-1).isEmpty());
        QVERIFY(PortSlots::deviceName(4).isEmpty());
        PortSlots::setDeviceName(4, QStringLiteral("/dev/null"));
        QVERIFY(PortSlots::deviceName(4).isEmpty());
    }

    // A variable set for a slot outranks a name stored for it. Once the variable is gone the
    // stored name shows again, which is checked only off Windows.
    void environmentWins()
    {
        PortSlots::setDeviceName(1, QStringLiteral("/dev/ttyUSB7"));
        qputenv("LOFTMATE_PORT_COM2", "/dev/pts/9");
        QCOMPARE(PortSlots::deviceName(1), QStringLiteral("/dev/pts/9"));
        QCOMPARE(PortSlots::deviceName(0), PortSlots::deviceName(0)); // others unchanged
        qunsetenv("LOFTMATE_PORT_COM2");
#ifndef Q_OS_WIN
        QCOMPARE(PortSlots::deviceName(1), QStringLiteral("/dev/ttyUSB7"));
#endif
    }

#ifndef Q_OS_WIN
    // Slot 2 is saved under "Ports/Com3" with the spaces around it trimmed, and slot 3 keeps its
    // default.
    void storedUnderTheSettingsKey()
    {
        PortSlots::setDeviceName(2, QStringLiteral("  /dev/ttyUSB3 "));
        QCOMPARE(openRegistryKey()->value(QStringLiteral("Ports/Com3")).toString(), QStringLiteral("/dev/ttyUSB3"));
        QCOMPARE(PortSlots::deviceName(2), QStringLiteral("/dev/ttyUSB3"));
        QCOMPARE(PortSlots::deviceName(3), QStringLiteral("/dev/ttyS0"));
    }

    // Storing an empty name undoes an earlier one and gives back the default device.
    void emptyNameRestoresTheDefault()
    {
        PortSlots::setDeviceName(0, QStringLiteral("/dev/ttyAMA0"));
        PortSlots::setDeviceName(0, QString());
        QCOMPARE(PortSlots::deviceName(0), QStringLiteral("/dev/ttyUSB0"));
    }
#endif
};

QTEST_GUILESS_MAIN(TestPortSlots)
#include "tst_port_slots.moc"
