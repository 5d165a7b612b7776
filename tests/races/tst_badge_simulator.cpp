// The race-badge list to the simulated device and back, and a badge held
// at its antenna, over a pseudo-terminal with loftmate-sim at the far end.
#include "RaceFixtures.h"
#include "common/ScriptedMessages.h"
#include "link/EscapeWatch.h"
#include "link/SimulatedDevice.h"
#include "base/Strings.h"
#include "link/Communicatie.h"
#include "races/BadgeExchange.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

using namespace RaceFixtures;

namespace {
// Does something at the device once the device waits at its antenna (its
// log says so), and presses Escape when a wait goes on for too long.
class AntennaUser final : public EscapeWatch {
public:
    // The watch installs itself for as long as it lives, and the previous one comes back in the
    // destructor. The clock starts when the watch is made.
    AntennaUser(SimulatorProcess &sim, QString logPath) : sim_(sim), logPath_(std::move(logPath))
    {
        previous_ = setEscapeWatch(this);
        clock_.start();
    }
    ~AntennaUser() override { setEscapeWatch(previous_); }

    QByteArray action; // told to the simulator once the device waits
    bool done = false;

    // Any wait that lasts past 20 seconds from construction ends as if Escape were pressed.
    bool escapePressed() override { return clock_.elapsed() > 20000; }
    bool escapeDown() override { return false; }
    void idle() override
    {
        // The log is reread on every idle call until the action has been told once.
        if (done || action.isEmpty())
            return;
        QFile log(logPath_);
        // The log line "# S waits" shows that the device has reached its antenna wait, so the
        // badge is told only then.
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains("# S waits")) {
            done = true;
            sim_.tell(action);
        }
    }

private:
    SimulatorProcess &sim_;
    QString logPath_;
    EscapeWatch *previous_ = nullptr;
    QElapsedTimer clock_;
};
} // namespace

class TestBadgeSimulator : public QObject, private SimulatedDevice {
    Q_OBJECT

    Cursor &pc() { return *D1->TVlucht1; }
    Cursor &velmar() { return *D1->TVlucht2; }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        // Each test gets its own simulator process and a fresh database.
        QVERIFY2(startDevice(0), "loftmate-sim did not start");
        link.settings = [] { return LinkSettings{0, 0}; };
        openFreshData(data);
    }
    void cleanup() { stopDevice(); }

    void sendThenReadBack()
    {
        addRace(velmar(), QStringLiteral("1234ABCD"), QStringLiteral("Quievrain"));
        addRace(velmar(), QStringLiteral("XY"), QStringLiteral("Name of twenty chars"));
        addRace(velmar(), QString(), QStringLiteral("Noyon"));
        ScriptedMessages shown;
        QVERIFY(BadgeExchange::sendList(velmar(), link));
        QCOMPARE(shown.texts(), QStringList{LangString(77)});

        // The table is emptied through raw SQL and the cursor refreshed, so the receive below can
        // only bring the list back from the device.
        QSqlQuery(D1->db().sql()).exec(QStringLiteral("DELETE FROM Vlucht2"));
        velmar().refresh();
        shown.clear();
        QVERIFY(BadgeExchange::receiveList(velmar(), link));
        QCOMPARE(shown.texts(), QStringList{LangString(78)});
        // The device returns the names uppercased and cut to 12 characters.
        QCOMPARE(storedRaces("Vlucht2"), (QStringList{"1234ABCD|QUIEVRAIN|", "XY|NAME OF TWEN|", "|NOYON|"}));
    }

    void emptyDeviceEmptiesTheList()
    {
        addRace(velmar(), QStringLiteral("B1"), QStringLiteral("GONE"));
        ScriptedMessages shown;
        // The device holds no list in this test, so receiving empties the local one.
        QVERIFY(BadgeExchange::receiveList(velmar(), link));
        QVERIFY(storedRaces("Vlucht2").isEmpty());
    }

    void spoiledReplyKeepsTheList()
    {
        addRace(velmar(), QStringLiteral("B1"), QStringLiteral("KEPT"));
        // The simulator confirms that the fault is set.
        QCOMPARE(sim.tell("fault badsum"), QStringLiteral("fault badsum set"));
        ScriptedMessages shown;
        QVERIFY(!BadgeExchange::receiveList(velmar(), link));
        QCOMPARE(shown.texts(), QStringList{LangString(37)});
        QCOMPARE(storedRaces("Vlucht2"), QStringList{"B1|KEPT|"});
    }

    void badgeAtTheAntenna()
    {
        QVERIFY(pc().locate(QStringLiteral("ID"), 1));
        AntennaUser user(sim, logPath());
        // The badge the antenna reports; the test expects it to be read as 1234ABCD.
        user.action = "badge 3132333441424344";
        RecordingAntenna window;
        ScriptedMessages shown;
        QVERIFY(BadgeExchange::readBadge(pc(), link));
        QVERIFY(user.done);
        QVERIFY(shown.texts().isEmpty());
        QCOMPARE(std::pair(window.shows, window.hides), std::pair(1, 1));
        QCOMPARE(pc().text(QStringLiteral("Badge")), QStringLiteral("1234ABCD"));
        QVERIFY(pc().post());
        // Race ID 1 is first in ID order, so its posted badge is checked.
        QCOMPARE(storedRaces("Vlucht1").first().section(QLatin1Char('|'), 0, 0), QStringLiteral("1234ABCD"));
    }
};

QTEST_GUILESS_MAIN(TestBadgeSimulator)
#include "tst_badge_simulator.moc"
