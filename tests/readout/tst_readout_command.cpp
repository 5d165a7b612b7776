// `loftmate readout` as a club's script runs it: no window, no keyboard,
// the simulated unit at the far end of a pseudo-terminal. It must write the
// same bytes as the screen's readout and never wait for ever.
#include "ReadoutFixture.h"
#include "UnitFeeder.h"
#include "common/Settings.h"
#include "common/TempData.h"
#include "link/Communicatie.h"
#include "link/SimulatorProcess.h"
#include "readout/FlightDataReadout.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReadoutFixture;

// Runs the loftmate program as a child without a window system, against loftmate-sim on a
// pseudo-terminal. It checks the child's stdout lines, exit code and stderr, and the bytes of the
// file it writes.
class TestReadoutCommand : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    SimulatorProcess sim;
    std::unique_ptr<TempData> data;
    QString device;

    // The loftmate binary is looked up in the directory of the simulator named by
    // LOFTMATE_SIMULATOR.
    QString program() const { return QFileInfo(qEnvironmentVariable("LOFTMATE_SIMULATOR")).dir().filePath(QStringLiteral("loftmate")); }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Stores the type in the test data and closes the data again before any child runs; -1 from
    // refusedCalls passes through unchanged.
    void setSoftwareType(int type)
    {
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        ::setSoftwareType(type);
        data->close();
    }

    // Writes the unit description as JSON, starts the simulator with it, and reads the device path
    // from LOFTMATE_PORT_COM1 after the start.
    bool startUnit(int type, const QJsonObject &unit)
    {
        QFile f(path("unit.json"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QJsonDocument(unit).toJson());
        f.close();
        if (!sim.start({QStringLiteral("--type"), QString::number(type), QStringLiteral("--flights"), f.fileName()},
                       path("sim.log")))
            return false;
        device = qEnvironmentVariable("LOFTMATE_PORT_COM1");
        return true;
    }

    // A default Run, exit code -1 and no lines, stands for a child that did not start, timed out
    // or crashed.
    struct Run {
        int exitCode = -1;
        QStringList lines;
        QString errors;
    };
    Run run(const QStringList &args, const QByteArray &input = QByteArray(), bool closeInput = true)
    {
        QProcess p;
        p.start(program(), QStringList{QStringLiteral("readout")} + args);
        if (!p.waitForStarted(5000))
            return {};
        if (!input.isEmpty())
            p.write(input);
        // Closing the write channel gives the child end of input after whatever was written.
        if (closeInput)
            p.closeWriteChannel();
        // A child still running after 60 s is killed and reported as a default Run, so a hanging
        // readout fails the test instead of blocking it.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        Run r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Blank lines are dropped, so lines holds only the report lines.
        r.lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        r.errors = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        // A missing file reads as "(no file)", which cannot equal an expected content, since those
        // start with '0'.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
    }

    QByteArray header() const { return '0' + QDate::currentDate().toString(QStringLiteral("ddMMyy")).toLatin1() + "\r\n"; }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        data = std::make_unique<TempData>(); // the child inherits LOFTMATE_DATA
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("QT_QPA_PLATFORM"); // no window system needed at all
    }
    void cleanup()
    {
        sim.stop();
        data.reset();
        // Puts the platform back for the rest of the process; the next init removes it again.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    void helpListsTheReadout()
    {
        QProcess p;
        p.start(program(), {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("loftmate readout --port DEVICE (--race NAME | --any-race) --out FILE [--append]"));
    }

    // The same units through the command line and through the screen's
    // readout give the same file, byte for byte.
    void sameBytesAsTheScreen()
    {
        // The unit has two flights. --race given as "race 2" must match "RACE 2", so the block
        // uses the groups starting at 51.
        setSoftwareType(3);
        QVERIFY2(startUnit(3, unit({flight(QStringLiteral("RACE 1"), 1), flight(QStringLiteral("RACE 2"), 51)})),
                 "loftmate-sim did not start");
        // The first unit gets a checksum fault in its pigeon records. Only unit 2's block reaches
        // the file, and a failed unit makes the exit code 1.
        QVERIFY(sim.tell("unit fault g badsum").startsWith(QLatin1String("fault")));
        const Run r = run({QStringLiteral("--port"), device, QStringLiteral("--race"), QStringLiteral("race 2"),
                           QStringLiteral("--out"), path("cli.txt"), QStringLiteral("--units"), QStringLiteral("2")});
        QCOMPARE(r.lines, (QStringList{QStringLiteral("unit 1: failed at the pigeon records: ERROR : Checksom wrong (While recieving)"),
                                       QStringLiteral("unit 2: read 123456, 3 pigeon records")}));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(bytesOf(path("cli.txt")), header() + expectedBlock(51));

        // The screen's readout over the same unit.
        QVERIFY(sim.tell("unit fault g badsum").startsWith(QLatin1String("fault")));
        // The screen's readout runs in this process through its own SerialLink and a UnitFeeder
        // answering for two units, with the same fault set again, so both paths meet the same
        // sequence.
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        SerialLink link;
        link.settings = [] { return LinkSettings{3, 0}; };
        UnitFeeder feeder(2);
        FlightDataReadout screen(link, QStringLiteral("race 2"));
        QVERIFY(screen.run(path("screen.txt"), FlightDataReadout::FileMode::Ask));
        // Releases the pseudo-terminal before the next child opens it.
        link.Open(-1);
        QCOMPARE(bytesOf(path("screen.txt")), bytesOf(path("cli.txt")));

        // --append adds the next unit without a header.
        const Run more = run({QStringLiteral("--port"), device, QStringLiteral("--race"), QStringLiteral("RACE 2"),
                              QStringLiteral("--out"), path("cli.txt"), QStringLiteral("--append"), QStringLiteral("--units"), QStringLiteral("1")});
        QCOMPARE(more.exitCode, 0);
        // The append run adds one block and no second header.
        QCOMPARE(bytesOf(path("cli.txt")), header() + expectedBlock(51) + expectedBlock(51));
    }

    void oneUnitPerLineOfInput()
    {
        setSoftwareType(5);
        QVERIFY2(startUnit(5, unit({flight(QStringLiteral("RACE 1"), 1)})), "loftmate-sim did not start");
        // Without --units each input line is one unit: two newlines give two readouts of the same
        // simulated unit under one header.
        const Run r = run({QStringLiteral("--port"), device, QStringLiteral("--any-race"), QStringLiteral("--out"), path("in.txt")},
                          "\n\n");
        QCOMPARE(r.lines, (QStringList{QStringLiteral("unit 1: read 123456, 3 pigeon records"),
                                       QStringLiteral("unit 2: read 123456, 3 pigeon records")}));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(bytesOf(path("in.txt")), header() + expectedBlock(1) + expectedBlock(1));
    }

    void silentUnitIsGivenUp_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("line");
        // Both faults must end within the time set by --wait 1: the run lasts at least 1000 ms and
        // the file keeps only its header.
        QTest::addRow("silent at the wake word") << QByteArray("fault silence always")
            << QStringLiteral("unit 1: failed at the wake word: Error communication, Check cable and DRAVEL");
        QTest::addRow("breaks off in the pigeon list") << QByteArray("unit cut g 77")
            << QStringLiteral("unit 1: failed at the pigeon records: Communication stopped!");
    }
    void silentUnitIsGivenUp()
    {
        QFETCH(QByteArray, fault);
        QFETCH(QString, line);
        setSoftwareType(6);
        QVERIFY2(startUnit(6, unit({flight(QStringLiteral("RACE 1"), 1)})), "loftmate-sim did not start");
        // The simulator's reply starts with "unknown" for a command it does not take.
        QVERIFY(!sim.tell(fault).startsWith(QLatin1String("unknown")));
        QElapsedTimer clock;
        clock.start();
        const Run r = run({QStringLiteral("--port"), device, QStringLiteral("--any-race"), QStringLiteral("--out"),
                           path("silent.txt"), QStringLiteral("--units"), QStringLiteral("1"), QStringLiteral("--wait"),
                           QStringLiteral("1")});
        QCOMPARE(r.lines, QStringList{line});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(clock.elapsed() >= 1000);
        QCOMPARE(bytesOf(path("silent.txt")), header());
    }

    void missingPortReportedAtOnce()
    {
        setSoftwareType(3);
        const Run r = run({QStringLiteral("--port"), path("no-such-device"), QStringLiteral("--any-race"),
                           QStringLiteral("--out"), path("x.txt"), QStringLiteral("--units"), QStringLiteral("1")});
        // A device path that does not exist fails the first unit at the port step, with no
        // simulator started.
        QCOMPARE(r.lines, QStringList{QStringLiteral("unit 1: failed at the port: Attention, commincation portal not available!")});
        QCOMPARE(r.exitCode, 1);
    }

    // A folder without a database has no software type chosen: said without
    // making a database to find it out.
    void emptyFolderStaysEmpty()
    {
        // No software type was stored, and the data folder must still be empty after the refused
        // call.
        const Run r = run({QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--any-race"),
                           QStringLiteral("--out"), path("x.txt")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.errors.contains(QStringLiteral("none chosen yet")), qPrintable(r.errors));
        QCOMPARE(QDir(data->folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void refusedCalls_data()
    {
        QTest::addColumn<int>("softwareType");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("why");
        // A valid call for type 3; each row breaks one thing. "no file" keeps only the first three
        // items, so --out and its file are gone.
        const QStringList good{QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--any-race"),
                               QStringLiteral("--out"), QStringLiteral("x.txt")};
        QTest::addRow("software type without readout") << 1 << good << QStringLiteral("software types 3, 5 and 6");
        QTest::addRow("no software type chosen") << -1 << good << QStringLiteral("none chosen yet");
        QTest::addRow("race and any race") << 3 << good + QStringList{QStringLiteral("--race"), QStringLiteral("R")}
                                           << QStringLiteral("either --race NAME or --any-race");
        QTest::addRow("no file") << 3 << good.mid(0, 3) << QStringLiteral("--port and --out are needed");
        QTest::addRow("bad count") << 3 << good + QStringList{QStringLiteral("--units"), QStringLiteral("two")}
                                   << QStringLiteral("--units needs a count");
    }
    void refusedCalls()
    {
        QFETCH(int, softwareType);
        QFETCH(QStringList, args);
        QFETCH(QString, why);
        // For the -1 row the expected text is "none chosen yet".
        setSoftwareType(softwareType);
        const Run r = run(args);
        // Refused calls end with code 2 and print nothing on stdout; failed units end with 1.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.errors.contains(why), qPrintable(r.errors));
        QVERIFY(r.lines.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReadoutCommand)
#include "tst_readout_command.moc"
