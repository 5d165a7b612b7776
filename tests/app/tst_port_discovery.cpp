// Port discovery: the labels of the ports found, the settings screen's list
// following a pseudo-terminal that appears and disappears (posing as a USB
// serial adapter, since the system offers none here), and the proposal of
// the only adapter at the first port test.
#include "ShellFixture.h"

#include "app/Settings.h"
#include "link/PortDiscovery.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {
// A pseudo-terminal whose device node exists while the object lives.
class Pty {
public:
    // Opens the master side and records the slave's path only when opening, granting and unlocking
    // all succeed, so an empty device() means no pseudo-terminal could be set up.
    Pty()
    {
        // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            device_ = QString::fromLocal8Bit(ptsname(master_));
    }
    ~Pty() { close(); }
    // Closing the master makes the slave's device node go away, which is how a test pulls its
    // adapter; resetting master_ to -1 makes a second call, such as the destructor's after an
    // explicit close, do nothing.
    void close()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }
    // Empty when the constructor could not set up the pseudo-terminal.
    QString device() const { return device_; }

private:
    // -1 marks that no master descriptor is open.
    int master_ = -1;
    QString device_;
};

// Gives the path a description, a maker and two ids, which is what makes it count as a USB port
// and get the adapter label checked in labels().
PortInfo adapterOn(const QString &device)
{
    return {device, QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"), quint16(0x0403), quint16(0x6001)};
}

// The system's own ports plus the pseudo-terminals that exist now, each
// posing as a USB serial adapter.
struct FakePorts {
    // Paths the fake lister may report; tests append to it after construction, and the lister
    // reads it again on every call because it captures this.
    QStringList ptys;
    // Taken at construction, so the destructor puts back whatever lister was set before, even
    // another fake.
    PortDiscovery::Lister previous = PortDiscovery::lister();
    FakePorts()
    {
        // The lambda captures this, so it must not run after this object is gone; the destructor
        // guarantees that by restoring previous.
        PortDiscovery::lister() = [this] {
            QList<PortInfo> ports;
            // The system's real USB ports are dropped, so the count the tests watch changes only
            // with the pseudo-terminals.
            for (const PortInfo &p : PortDiscovery::systemPorts())
                if (!p.isUsb())
                    ports << p;
            // A path is reported only while its node exists, so destroying a Pty removes it from
            // the next listing without touching ptys.
            for (const QString &device : ptys)
                if (QFileInfo::exists(device))
                    ports << adapterOn(device);
            return ports;
        };
    }
    ~FakePorts() { PortDiscovery::lister() = previous; }
};
} // namespace

// Lets PortInfo and Answer serve as QTest data columns, read back by QFETCH.
Q_DECLARE_METATYPE(PortInfo)
Q_DECLARE_METATYPE(Answer)

class TestPortDiscovery : public QObject {
    Q_OBJECT
    ShellFixture f;

private slots:
    void initTestCase() { f.create(); }
    void cleanupTestCase() { destroyForms(); }
    void init() { f.reset(); }
    void cleanup() { FormSettings->hide(); }

    void labels_data()
    {
        QTest::addColumn<PortInfo>("port");
        QTest::addColumn<QString>("label");
        // Adapter label form: "USB serial adapter on <device> (<maker> <description>, <id>:<id>)",
        // each id written as four lowercase hex digits.
        QTest::newRow("usb adapter") << adapterOn("/dev/ttyUSB0")
                                     << "USB serial adapter on /dev/ttyUSB0 (FTDI FT232R USB UART, 0403:6001)";
        // With no description, maker or ids the port gets the plain "Serial port on" label.
        QTest::newRow("built-in port") << PortInfo{"/dev/ttyS0", "", "", std::nullopt, std::nullopt}
                                       << "Serial port on /dev/ttyS0";
        // When the description already holds the maker's name, the maker is not written a second
        // time in front of it.
        QTest::newRow("maker named in the description")
            << PortInfo{"/dev/ttyACM0", "Prolific USB-Serial", "Prolific", quint16(0x067b), quint16(0x2303)}
            << "USB serial adapter on /dev/ttyACM0 (Prolific USB-Serial, 067b:2303)";
    }
    void labels()
    {
        QFETCH(PortInfo, port);
        QFETCH(QString, label);
        QCOMPARE(port.label(), label);
    }

    // onlyUsbAdapterFor gives the single USB adapter in the list when the slot's device is
    // missing, and nothing when the device exists or when there are zero or two adapters.
    void onlyAdapterForAMissingDevice()
    {
        Pty present;
        // The pty serves only as a path that surely exists.
        QVERIFY(!present.device().isEmpty());
        const QList<PortInfo> one{PortInfo{"/dev/ttyS0", "", "", std::nullopt, std::nullopt}, adapterOn("/dev/ttyUSB3")};
        QCOMPARE(PortDiscovery::onlyUsbAdapterFor("/dev/no-such-port", one)->device, QStringLiteral("/dev/ttyUSB3"));
        // An empty device name counts as missing.
        QCOMPARE(PortDiscovery::onlyUsbAdapterFor("", one)->device, QStringLiteral("/dev/ttyUSB3"));
        QVERIFY(!PortDiscovery::onlyUsbAdapterFor(present.device(), one)); // the slot's device is there
        // Two adapters: no answer.
        QVERIFY(!PortDiscovery::onlyUsbAdapterFor("/dev/no-such-port", one + QList<PortInfo>{adapterOn("/dev/ttyUSB4")}));
        // Only the built-in port, no adapter: no answer.
        QVERIFY(!PortDiscovery::onlyUsbAdapterFor("/dev/no-such-port", one.mid(0, 1)));
    }

    void settingsFollowAnAdapterComingAndGoing()
    {
        FakePorts fake;
        // The four slots' stored device names; the two linkAccess hooks below point at this list,
        // so the screen reads and writes it instead of the real settings.
        QStringList names{"/dev/a", "/dev/b", "/dev/c", "/dev/d"};
        // Copy of the hooks, put back at the end.
        const LinkAccess keep = linkAccess();
        linkAccess().deviceName = [&](int slot) { return names.value(slot); };
        linkAccess().setDeviceName = [&](int slot, const QString &d) { names[slot] = d; };
        FormSettings->show();
        auto *list = FormSettings->listPorts;
        // Ports shown before the pty exists; the fake lister leaves out USB ports, so these are
        // the non-USB system ports only.
        const int systemCount = list->count();

        // Held by a unique_ptr so it can be destroyed halfway through with reset().
        auto pty = std::make_unique<Pty>();
        const QString device = pty->device();
        fake.ptys << device;
        // QTRY re-checks until the count matches or 5000 ms pass.
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), systemCount + 1, 5000); // plugged in: shown without a click
        // The new entry is expected last, after the system ports.
        const QString label = list->item(systemCount)->text();
        QVERIFY2(label.startsWith("USB serial adapter on " + device), qPrintable(label));

        // Picked for the second slot instead of typing the path; stored by OK.
        FormSettings->RadioButton2->click();
        list->setCurrentRow(systemCount);
        FormSettings->butUsePort->click();
        QCOMPARE(FormSettings->editDevice[1]->text(), device);
        FormSettings->editDevice[2]->setText("/dev/typed"); // typing stays possible
        // Only OK writes the edits through setDeviceName; slots 0 and 3 keep the names they had.
        FormSettings->BitBtn1->click();
        QCOMPARE(names, (QStringList{"/dev/a", device, "/dev/typed", "/dev/d"}));

        // Shown again after OK closed it, so the watch must start once more and find the pty
        // again.
        FormSettings->show();
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), systemCount + 1, 5000);
        pty.reset(); // pulled
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), systemCount, 5000);
        FormSettings->hide();
        linkAccess() = keep;
    }

    // Closing the screen with BitBtn2 must leave its PortWatch child no longer watching.
    void watchStopsWhenTheScreenCloses()
    {
        FakePorts fake;
        FormSettings->show();
        FormSettings->BitBtn2->click();
        // The watcher is found as a child object of the settings screen, not through a member.
        auto *watch = FormSettings->findChild<PortWatch *>();
        QVERIFY(watch);
        QVERIFY(!watch->isWatching());
    }

    // Yes stores the adapter into slot 0; No leaves the missing path in place.
    void firstPortTestProposesTheOnlyAdapter_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("stored");
        QTest::newRow("yes") << Answer::Yes << true;
        QTest::newRow("no") << Answer::No << false;
    }
    void firstPortTestProposesTheOnlyAdapter()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, stored);
        FakePorts fake;
        Pty pty;
        fake.ptys << pty.device();
        // Slot 0 names a path that does not exist, which is what makes proposeUsbAdapter(0) ask.
        QStringList names{"/dev/no-such-port", "/dev/b", "/dev/c", "/dev/d"};
        const LinkAccess keep = linkAccess();
        linkAccess().deviceName = [&](int slot) { return names.value(slot); };
        linkAccess().setDeviceName = [&](int slot, const QString &d) { names[slot] = d; };
        // The scripted message service gives this answer to the next question instead of waiting
        // for a user.
        f.messages.answer(answer);
        proposeUsbAdapter(0);
        // The hooks are put back before the checks, since a failing check leaves the test at once.
        linkAccess() = keep;
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY2(f.messages.lastText().contains("Com 1 has no device (/dev/no-such-port is not there)"),
                 qPrintable(f.messages.lastText()));
        QVERIFY(f.messages.lastText().contains("USB serial adapter on " + pty.device()));
        // Slot index 0 is the one the message calls "Com 1".
        QCOMPARE(names.at(0), stored ? pty.device() : QStringLiteral("/dev/no-such-port"));
    }

    // The slot's device exists, so even with exactly one adapter present nothing is asked and no
    // name is written.
    void noProposalWhenTheDeviceIsThere()
    {
        FakePorts fake;
        Pty mine, adapter;
        fake.ptys << adapter.device();
        const LinkAccess keep = linkAccess();
        linkAccess().deviceName = [&](int) { return mine.device(); };
        bool changed = false;
        // Records any write at all, whichever slot or name.
        linkAccess().setDeviceName = [&](int, const QString &) { changed = true; };
        proposeUsbAdapter(0);
        linkAccess() = keep;
        QVERIFY(f.messages.shown.isEmpty());
        QVERIFY(!changed);
    }
};

SHELL_TEST_MAIN(TestPortDiscovery)
#include "tst_port_discovery.moc"
