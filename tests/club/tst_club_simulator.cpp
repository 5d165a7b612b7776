// The club number and PIN code to the simulated device and back, over a
// pseudo-terminal with loftmate-sim at the far end.
#include "ClubFixture.h"
#include "common/ScriptedMessages.h"
#include "link/SimulatedDevice.h"
#include "base/Strings.h"
#include "club/ClubExchange.h"
#include "link/Communicatie.h"

#include <QtTest>

using namespace ClubFixture;

// Inheriting SimulatedDevice privately lets the test functions call its members unqualified
// without exposing them on the test object.
class TestClubSimulator : public QObject, private SimulatedDevice {
    Q_OBJECT

    Cursor &club() { return *D1->TMaatschappij; }

private slots:
    // QtTest runs init before every test function, so each test gets a freshly started simulator
    // and freshly opened data.
    void init()
    {
        QVERIFY(dir.isValid());
        QVERIFY2(startDevice(0), "loftmate-sim did not start");
        // link.settings is a callback; here it always yields LinkSettings{0, 0}.
        link.settings = [] { return LinkSettings{0, 0}; };
        openFreshData(data);
        // A QVERIFY failure inside openFreshData returns only from that helper, so init has to ask
        // QtTest whether the test failed before it touches the club cursor.
        if (QTest::currentTestFailed())
            return;
        club().first();
    }
    // cleanup runs after every test function, failed ones included, so no simulator is left
    // running between tests.
    void cleanup() { stopDevice(); }

    void sendThenReadBack()
    {
        setClub(QStringLiteral("0123"), QStringLiteral("654321"));
        ScriptedMessages shown;
        QVERIFY(ClubExchange::sendClubData(club(), *D1->TMaatschappij2, link));
        QCOMPARE(shown.texts(), QStringList{LangString(77)});
        QVERIFY2(sim.tell("show").startsWith(QLatin1String("club 30 31 32 33, pin 36 35 34 33 32 31")),
                 "the device does not hold the club data sent");

        // The local club number is changed to 0555 first, so reading 0123 back proves that
        // readClubNumber took the value from the device.
        setClub(QStringLiteral("0555"), QStringLiteral("654321"));
        shown.clear();
        QVERIFY(ClubExchange::readClubNumber(club(), link));
        QCOMPARE(shown.texts(), QStringList{LangString(78)});
        QCOMPARE(club().text(QStringLiteral("ClubID")), QStringLiteral("0123"));
        QVERIFY(club().post());
        // The value is read back from storage, not from the cursor, to show that post wrote it.
        QCOMPARE(stored("Maatschappij", "ClubID", club().id()).toString(), QStringLiteral("0123"));
    }

    void readShortClubNumber()
    {
        QCOMPARE(sim.tell("club 42"), QStringLiteral("club set"));
        ScriptedMessages shown;
        QVERIFY(ClubExchange::readClubNumber(club(), link));
        // A two-digit club on the device comes back as 42, with no leading zeros added.
        QCOMPARE(club().text(QStringLiteral("ClubID")), QStringLiteral("42"));
        // Cancel drops the value read instead of posting it.
        club().cancel();
    }

    void refusedClubDataNeverReachesTheDevice()
    {
        QCOMPARE(sim.tell("club 0777"), QStringLiteral("club set"));
        setClub(QStringLiteral("0123"), QStringLiteral("481537"));
        ScriptedMessages shown;
        QVERIFY(!ClubExchange::sendClubData(club(), *D1->TMaatschappij2, link));
        QCOMPARE(shown.texts(), QStringList{LangString(76)});
        // The club the device held before stays there and the PIN stays zeroed, so the refused
        // send wrote nothing.
        QVERIFY(sim.tell("show").startsWith(QLatin1String("club 30 37 37 37, pin 00 00 00 00 00 00")));
    }
};

QTEST_GUILESS_MAIN(TestClubSimulator)
#include "tst_club_simulator.moc"
