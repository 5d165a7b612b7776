// The race list screen sends the club's races to the simulated device in
// the wake-word dialogue, over a pseudo-terminal with loftmate-sim at the
// far end: the races in use arrive with their names, the others as a flag.
#include "RaceFixtures.h"
#include "common/ScriptedMessages.h"
#include "link/ScriptedPort.h"
#include "link/SimulatorProcess.h"
#include "base/Strings.h"
#include "link/Communicatie.h"
#include "races/Vluchtennl.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace RaceFixtures;

// Each test starts a fresh loftmate-sim child with --type 1 and new data, then drives the list
// screen. It reads back what the simulator holds through its "show" command. The screen is the
// global FormVluchtenNL, which init creates and cleanup deletes.
class TestRaceListSimulator : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    SimulatorProcess sim;
    std::unique_ptr<TempData> data;

    // Changes one stored race through the shared cursor: locate by ID, edit, set name and in-use
    // flag, post. A failed QVERIFY here only returns from this helper, so the calling test goes on
    // and fails at its own checks.
    void setRace(int id, const QString &name, bool inUse)
    {
        Cursor &races = *D1->TVluchten;
        QVERIFY(races.locate(QStringLiteral("ID"), id));
        QVERIFY(races.edit());
        races.setValue(QStringLiteral("Naam"), name);
        races.setValue(QStringLiteral("InGebruik"), inUse);
        QVERIFY(races.post());
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        // The type given to the simulator matches the software type and the LinkSettings set just
        // below.
        QVERIFY2(sim.start({QStringLiteral("--type"), QStringLiteral("1")}, dir.filePath(QStringLiteral("sim.log"))),
                 "loftmate-sim did not start");
        data = std::make_unique<TempData>();
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        setSoftwareType(1);
        serialLink().settings = [] { return LinkSettings{1, 0}; };
        FormVluchtenNL = new TFormVluchtenNL;
    }
    void cleanup()
    {
        // The form is deleted before the simulator stops, then the link, then the data, the
        // reverse of the order init set them up in.
        delete FormVluchtenNL;
        FormVluchtenNL = nullptr;
        sim.stop();
        serialLink().Open(-1); // let go of the pseudo-terminal
        data.reset();
    }

    void racesInUseReachTheDevice()
    {
        setRace(1, QStringLiteral("Noyon"), true);
        setRace(3, QStringLiteral("Quievrain"), false);
        // Races 1 and 96 are the two ends of the list, so both must be named, while race 3, not in
        // use, must be left out.
        setRace(96, QStringLiteral("Barcelona"), true);
        SimulatedEscape escape(50); // a silent device is given up after 10 s
        ScriptedMessages shown;
        FormVluchtenNL->show();
        FormVluchtenNL->SpeedButton8->click();
        // Exactly one message may appear during the send; any error text would make the list
        // differ.
        QCOMPARE(shown.texts(), QStringList{LangString(77)});
        const QString held = sim.tell("show");
        // The simulator's answer is printed on failure, so a mismatch shows what the device did
        // hold.
        QVERIFY2(held.endsWith(QLatin1String("races in use: 1 Noyon, 96 Barcelona")), qPrintable(held));
        FormVluchtenNL->reject();
    }

    void refusedListLeavesTheDeviceAlone()
    {
        setRace(2, QStringLiteral("Orleans"), true);
        // Removing race 96 straight in the database leaves 95 races; the cursor must be refreshed
        // to see it.
        QSqlQuery(D1->db().sql()).exec(QStringLiteral("DELETE FROM Vluchten WHERE ID = 96"));
        D1->TVluchten->refresh();
        SimulatedEscape escape(50);
        ScriptedMessages shown;
        FormVluchtenNL->SpeedButton8->click();
        QCOMPARE(shown.texts(), QStringList{LangString(152)});
        const QString held = sim.tell("show");
        // "none" shows the refused list never reached the device, although race 2 was set in use.
        QVERIFY2(held.endsWith(QLatin1String("races in use: none")), qPrintable(held));
    }
};

QTEST_MAIN(TestRaceListSimulator)
#include "tst_race_list_simulator.moc"
