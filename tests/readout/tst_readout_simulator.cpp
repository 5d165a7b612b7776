// The flight-data readout against the simulated timing unit over a
// pseudo-terminal: which flight is taken, what lands in the file, and that
// a unit failing at any step adds nothing to it.
#include "ReadoutFixture.h"
#include "UnitFeeder.h"
#include "common/FileSizeLimit.h"
#include "base/Strings.h"
#include "link/Communicatie.h"
#include "link/ScriptedPort.h"
#include "link/SimulatorProcess.h"
#include "readout/FlightDataReadout.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReadoutFixture;

namespace {
// Every run uses this date, which gives the header below: '0', day 12, month 12, year 26, CR LF.
const QDate raceDay(2026, 12, 12);
const QByteArray header = "0121226\r\n";
// These texts are compared whole against what the feeder's messages showed.
const QString noneChosen = QStringLiteral("Error : More than 1 flight in device and none chosen");
const QString completed = QStringLiteral("Read-out completed");
} // namespace

class TestReadoutSimulator : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    SimulatorProcess sim;
    SerialLink link;
    // The link reads this field each time it asks for settings, so startWith can change the
    // software type per test.
    int type = 3;

    QString outPath() const { return dir.filePath(QStringLiteral("Dravel50.txt")); }

    // Returns an empty path if the file cannot be opened. The QFile closes when it leaves scope,
    // so the data is on disk before the simulator reads it.
    QString writeUnit(const QJsonObject &unit, const QString &name = QStringLiteral("unit.json"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(QJsonDocument(unit).toJson());
        return path;
    }

    bool startWith(const QJsonObject &unit, int softwareType = 3)
    {
        type = softwareType;
        link.settings = [this] { return LinkSettings{type, 0}; };
        // The unit file is written before the simulator starts, since its path is one of the
        // arguments.
        return sim.start({QStringLiteral("--type"), QString::number(type), QStringLiteral("--flights"), writeUnit(unit)},
                         dir.filePath(QStringLiteral("sim.log")));
    }

    // One flight of fancier JAN with `count` clocked pigeons, numbered from 0.
    bool startWithPigeons(int count)
    {
        QJsonArray pigeons;
        for (int i = 0; i < count; ++i)
            pigeons.append(pigeon(QString::number(i).rightJustified(10, QLatin1Char('0')), QStringLiteral(" "),
                                  QStringLiteral("1"), QStringLiteral("T001")));
        return startWith(unit({flight(QStringLiteral("RACE 1"), 1)}, QStringLiteral("JAN"), QStringLiteral("BE1234567"), pigeons));
    }

    QByteArray fileBytes() const
    {
        QFile f(outPath());
        // A missing file reads as "(no file)", which no expected content equals, not even an empty
        // one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
    }

    bool readout(const QString &filter, FlightDataReadout::FileMode mode = FlightDataReadout::FileMode::Ask)
    {
        FlightDataReadout r(link, filter);
        // The date is fixed so every new file starts with the header above.
        r.today = [] { return raceDay; };
        return r.run(outPath(), mode);
    }

private slots:
    // The output file is removed so that Ask mode finds no file and writes a fresh header.
    void init() { QVERIFY(dir.isValid()); QFile::remove(outPath()); }
    void cleanup()
    {
        sim.stop();
        link.Open(-1); // let go of the pseudo-terminal
    }

    void oneUnit_data()
    {
        QTest::addColumn<int>("softwareType");
        QTest::addColumn<QJsonObject>("unit");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QByteArray>("block"); // empty: nothing written
        QTest::addColumn<QStringList>("texts");

        const QJsonArray oneFlight{flight(QStringLiteral("RACE 1"), 1)};
        // The second name carries trailing blanks, which matching ignores.
        const QJsonArray twoFlights{flight(QStringLiteral("RACE 1"), 1), flight(QStringLiteral("RACE 2      "), 51)};
        // Software types 3, 5 and 6 are each run; type 5 uses the escape dialogue.
        QTest::addRow("one flight, none chosen") << 3 << unit(oneFlight) << QString() << expectedBlock(1) << QStringList{completed};
        QTest::addRow("one flight, escape dialogue") << 5 << unit(oneFlight) << QString() << expectedBlock(1) << QStringList{completed};
        QTest::addRow("one flight, type 6") << 6 << unit(oneFlight) << QString() << expectedBlock(1) << QStringList{completed};
        // With two flights and no filter nothing is chosen, so only the header is written.
        QTest::addRow("two flights, none chosen") << 3 << unit(twoFlights) << QString() << QByteArray() << QStringList{noneChosen};
        QTest::addRow("lower-case race name") << 3 << unit(twoFlights) << QStringLiteral("race 2") << expectedBlock(51) << QStringList{completed};
        QTest::addRow("race not in unit") << 5 << unit(twoFlights) << QStringLiteral("Race 3") << QByteArray()
                                          << QStringList{QStringLiteral("Error : Flight not found in device - Race 3")};
        QTest::addRow("no flights") << 3 << unit({}) << QString() << QByteArray()
                                    << QStringList{QStringLiteral("Error : No flights found in device")};
        // Both names match RACE 2 once case is ignored, so the readout reports an error rather
        // than pick one.
        QTest::addRow("two flights of one name") << 3
            << unit({flight(QStringLiteral("RACE 2"), 1), flight(QStringLiteral("race 2"), 51)}) << QStringLiteral("RACE 2")
            << QByteArray() << QStringList{QStringLiteral("Error : More than 1 flight with this name in device")};
        // A 12-character fancier name is padded with eight blanks to the 20 characters of the
        // fancier line.
        QTest::addRow("12-character name padded") << 3 << unit(oneFlight, QStringLiteral("ABCDEFGHIJKL")) << QString()
                                                  << expectedBlock(1, "ABCDEFGHIJKL        ") << QStringList{completed};
        QJsonObject second = flight(QStringLiteral("RACE 2"), 51);
        second.insert(QStringLiteral("fillersBefore"), 3);
        QJsonObject fillers = unit({flight(QStringLiteral("RACE 1"), 1), second, flight(QStringLiteral("RACE 3"), 21)});
        fillers.insert(QStringLiteral("fillersBeforeEnd"), 2);
        // Three fillers ahead of RACE 2 and two ahead of the end record must not change which
        // record is taken.
        QTest::addRow("fillers between flight records") << 3 << fillers << QStringLiteral("Race 2") << expectedBlock(51)
                                                        << QStringList{completed};
        QTest::addRow("fillers, escape dialogue") << 5 << fillers << QStringLiteral("RACE 3") << expectedBlock(21)
                                                  << QStringList{completed};
        QJsonObject endless = unit(oneFlight);
        endless.insert(QStringLiteral("fillersBeforeEnd"), 1001);
        // With 1001 fillers before the end record the readout stops with text 29 and writes
        // nothing, while 1000 fillers are still read past.
        QTest::addRow("nothing but fillers") << 3 << endless << QString() << QByteArray() << QStringList{LangString(29)};
        QJsonObject full = unit(oneFlight);
        full.insert(QStringLiteral("fillersBeforeEnd"), 1000);
        QTest::addRow("1000 fillers still taken") << 5 << full << QString() << expectedBlock(1) << QStringList{completed};
        QJsonArray many;
        for (int i = 0; i < 1001; ++i)
            many.append(flight(QStringLiteral("OLD %1").arg(i), 1));
        // 1001 flight records are refused even though OLD 7 is among them. With the last one
        // removed, 1000 are read and OLD 7 is found.
        QTest::addRow("more than 1000 flights") << 3 << unit(many) << QStringLiteral("OLD 7") << QByteArray()
                                                << QStringList{QStringLiteral("Error : More than 1000 flights in device")};
        many.removeLast();
        QTest::addRow("1000 flights") << 3 << unit(many) << QStringLiteral("OLD 7") << expectedBlock(1) << QStringList{completed};
    }
    // For each row one unit is fed. The file must be the header plus the expected block, the texts
    // must match, and the busy indicator must be hidden at the end.
    void oneUnit()
    {
        QFETCH(int, softwareType);
        QFETCH(QJsonObject, unit);
        QFETCH(QString, filter);
        QFETCH(QByteArray, block);
        QFETCH(QStringList, texts);
        QVERIFY2(startWith(unit, softwareType), "loftmate-sim did not start");
        UnitFeeder feeder(1);
        QVERIFY(readout(filter));
        QCOMPARE(fileBytes(), header + block);
        QCOMPARE(feeder.texts(), texts);
        QCOMPARE(feeder.shown.busyVisible, false);
        // The question before each unit, under its own caption.
        for (const ScriptedMessages::Shown &s : std::as_const(feeder.shown.shown))
            if (s.text == QLatin1String("Connect device to read out"))
                QCOMPARE(s.caption, QStringLiteral("Reading out data"));
    }

    // A fault at each step: nothing of that unit in the file, and the same
    // unit connected again is read.
    void faultLeavesFileUnchanged_data()
    {
        QTest::addColumn<int>("softwareType");
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QStringList>("texts");
        // A cut at a whole number of records gives Communication stopped!, for example 86 for one
        // flight record or 154 for two pigeon records. A cut inside a record, at 40, 50 or 100,
        // gives text 29.
        const QString stopped = QStringLiteral("Communication stopped!");
        QTest::addRow("status wait refused") << 3 << QByteArray("fault status 69") << QStringList{LangString(28)};
        QTest::addRow("status wait, escape dialogue") << 5 << QByteArray("fault status 69") << QStringList{LangString(28)};
        QTest::addRow("status wait silent") << 3 << QByteArray("fault silence") << QStringList{LangString(28)};
        QTest::addRow("fancier checksum") << 3 << QByteArray("unit fault l badsum") << QStringList{LangString(37)};
        QTest::addRow("fancier cut short") << 5 << QByteArray("unit cut l 50") << QStringList{LangString(29)};
        QTest::addRow("fancier refused") << 5 << QByteArray("unit fault l status 34") << QStringList{LangString(36)};
        QTest::addRow("flight list checksum") << 3 << QByteArray("unit fault v badsum") << QStringList{LangString(37)};
        QTest::addRow("flight list silent") << 3 << QByteArray("unit fault v silence") << QStringList{stopped};
        QTest::addRow("flight list breaks off") << 3 << QByteArray("unit cut v 86") << QStringList{stopped};
        QTest::addRow("flight record cut short") << 5 << QByteArray("unit cut v 40") << QStringList{LangString(29)};
        QTest::addRow("pigeon list refused") << 3 << QByteArray("unit fault g status 67") << QStringList{LangString(30)};
        QTest::addRow("pigeon list checksum") << 5 << QByteArray("unit fault g badsum") << QStringList{LangString(37)};
        QTest::addRow("pigeon list breaks off") << 3 << QByteArray("unit cut g 154") << QStringList{stopped};
        QTest::addRow("pigeon record cut short") << 3 << QByteArray("unit cut g 100") << QStringList{LangString(29)};
    }
    void faultLeavesFileUnchanged()
    {
        QFETCH(int, softwareType);
        QFETCH(QByteArray, fault);
        QFETCH(QStringList, texts);
        QVERIFY2(startWith(unit({flight(QStringLiteral("RACE 1"), 1)}), softwareType), "loftmate-sim did not start");
        UnitFeeder feeder(2);
        SimulatedEscape escape(5); // a silent unit: Escape after a second
        QByteArray afterFirst;
        // Before the first unit the fault is armed in the simulator. Before the second the file is
        // read, so afterFirst shows what the failed unit left behind.
        feeder.beforeUnit = [&](int unit) {
            if (unit == 0)
                QVERIFY(!sim.tell(fault).startsWith(QLatin1String("unknown")));
            else
                afterFirst = fileBytes();
            // Each unit starts with the Escape counter at zero.
            escape.queries = 0;
        };
        QVERIFY(readout(QString()));
        // The failed unit added nothing after the header.
        QCOMPARE(afterFirst, header);
        QCOMPARE(fileBytes(), header + expectedBlock(1));
        // The fault's text comes first, then the completed text for the second, unspoilt unit.
        QCOMPARE(feeder.texts(), texts + QStringList{completed});
    }

    void twoUnitsOneAfterTheOther()
    {
        QVERIFY2(startWith(unit({flight(QStringLiteral("RACE 1"), 1)})), "loftmate-sim did not start");
        // The second unit has another fancier and RACE 1 as its second flight, numbered 61, so the
        // filter must pick it out of two.
        const QString other = writeUnit(unit({flight(QStringLiteral("OTHER"), 31), flight(QStringLiteral("RACE 1"), 61)},
                                             QStringLiteral("JANSSENS"), QStringLiteral("NL7654321")),
                                        QStringLiteral("other.json"));
        UnitFeeder feeder(2);
        feeder.beforeUnit = [&](int unit) {
            if (unit == 1)
                QVERIFY(sim.tell("flights " + other.toLocal8Bit()).startsWith(QLatin1String("flights loaded")));
        };
        QVERIFY(readout(QStringLiteral("Race 1")));
        // The second block uses JANSSENS padded to 20 characters and bytes 2 to 7 of NL7654321.
        QCOMPARE(fileBytes(), header + expectedBlock(1) + expectedBlock(61, "JANSSENS            ", "765432"));
        // The busy text shows the number of units read into the file rising through 0, 1 and 2.
        QCOMPARE(feeder.shown.busyTexts.filter(QStringLiteral("so far")),
                 (QStringList{QStringLiteral("Units read into this file so far: 0"),
                              QStringLiteral("Units read into this file so far: 1"),
                              QStringLiteral("Units read into this file so far: 2")}));
    }

    // Each row starts from a file with an older header. Yes appends without a new header, No
    // overwrites with a new one, and Cancel leaves the file alone while run returns false. The
    // Append and Overwrite modes never ask, so the Cancel answer set for them is never used.
    void existingFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray old = "0050126\r\nOLD LINES\r\n";
        const int ask = int(FlightDataReadout::FileMode::Ask);
        QTest::addRow("append: no header") << int(Answer::Yes) << ask << true << old + expectedBlock(1);
        QTest::addRow("overwrite: new header") << int(Answer::No) << ask << true << header + expectedBlock(1);
        QTest::addRow("cancel: untouched") << int(Answer::Cancel) << ask << false << old;
        QTest::addRow("append without asking") << int(Answer::Cancel) << int(FlightDataReadout::FileMode::Append) << true
                                               << old + expectedBlock(1);
        QTest::addRow("overwrite without asking") << int(Answer::Cancel) << int(FlightDataReadout::FileMode::Overwrite)
                                                  << true << header + expectedBlock(1);
    }
    void existingFile()
    {
        QFETCH(int, answer);
        QFETCH(int, mode);
        QFETCH(bool, started);
        QFETCH(QByteArray, expected);
        QVERIFY2(startWith(unit({flight(QStringLiteral("RACE 1"), 1)})), "loftmate-sim did not start");
        {
            QFile f(outPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("0050126\r\nOLD LINES\r\n");
        }
        UnitFeeder feeder(1);
        feeder.fileAnswer = Answer(answer);
        QCOMPARE(readout(QString(), FlightDataReadout::FileMode(mode)), started);
        QCOMPARE(fileBytes(), expected);
        const int asked = feeder.shown.texts().indexOf(
            QStringLiteral("The file already exists.\nYes: the new data is added to it.\nNo: the file is overwritten."));
        // The question is shown only in Ask mode.
        QCOMPARE(asked >= 0, mode == int(FlightDataReadout::FileMode::Ask));
        if (asked >= 0) // Enter keeps the file as it is
            QCOMPARE(feeder.shown.shown.at(asked).defaultButton, std::optional<Answer>(Answer::Cancel));
    }

    // Append mode on a file that does not exist still starts it with the header.
    void appendingToNewFileWritesHeader()
    {
        QVERIFY2(startWith(unit({flight(QStringLiteral("RACE 1"), 1)})), "loftmate-sim did not start");
        UnitFeeder feeder(1);
        QVERIFY(readout(QString(), FlightDataReadout::FileMode::Append));
        QCOMPARE(fileBytes(), header + expectedBlock(1));
    }

    // The fancier line's count stops at 999, so 1000 records are read with 999 shown, while 1001
    // are refused.
    void thousandPigeonRecords_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("read");
        QTest::addRow("999") << 999 << true;
        QTest::addRow("1000: count shows 999") << 1000 << true;
        QTest::addRow("1001: refused") << 1001 << false;
    }
    void thousandPigeonRecords()
    {
        QFETCH(int, records);
        QFETCH(bool, read);
        QVERIFY2(startWithPigeons(records), "loftmate-sim did not start");
        UnitFeeder feeder(1);
        QVERIFY(readout(QString()));
        const QList<QByteArray> lines = fileBytes().split('\n');
        if (!read) {
            // Only the header line and the empty piece after its LF remain.
            QCOMPARE(lines.size(), 2);
            QCOMPARE(feeder.texts(), QStringList{QStringLiteral("Error : More than 1000 pigeon records in device")});
            return;
        }
        // The pieces are the header, the fancier line, the flight line, one line per record and
        // the empty piece after the last LF: 1003 pieces for 999 records.
        QCOMPARE(lines.size(), 1 + 2 + records + 1);
        QVERIFY(lines[1].startsWith("1123456999JAN"));
        // Index records + 2 is the last pigeon line, which carries the number records - 1.
        QVERIFY(lines.at(records + 2).startsWith("3123456BE26" + QByteArray::number(records - 1).rightJustified(10, '0')));
        QCOMPARE(feeder.texts().size(), 1);
        QVERIFY(feeder.texts().first().startsWith(completed));
        // At 1000 records the completed text has more after it; below that it is the plain text.
        QCOMPARE(feeder.texts().first() == completed, records < 1000);
    }

    // A missing folder fails before any unit is asked for, and run returns false.
    void unwritableFile()
    {
        link.settings = [] { return LinkSettings{3, 0}; };
        UnitFeeder feeder(1);
        FlightDataReadout r(link, QString());
        QVERIFY(!r.run(dir.filePath(QStringLiteral("no/such/folder/Dravel50.txt")), FlightDataReadout::FileMode::Ask));
        QCOMPARE(feeder.texts(), QStringList{QStringLiteral("Can't open the file for writing!")});
        QCOMPARE(feeder.connected, 0);
    }

    void fullDisk()
    {
        // Writes to /dev/full fail as on a full disk even though it opens; Overwrite mode avoids
        // the existing-file question.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        link.settings = [] { return LinkSettings{3, 0}; };
        UnitFeeder feeder(1);
        FlightDataReadout r(link, QString());
        QVERIFY(!r.run(QStringLiteral("/dev/full"), FlightDataReadout::FileMode::Overwrite));
        QCOMPARE(feeder.texts(), QStringList{QStringLiteral("Can't write to the file!")});
        QCOMPARE(feeder.connected, 0);
    }

    // The disk runs full in the middle of a unit: the file stays exactly
    // as it was before that unit, also after space returns and the file is
    // closed (a block held back in a buffer would reach the file then).
    void unitOnAFullDisk_data()
    {
        QTest::addColumn<int>("pigeons");
        QTest::addRow("block below the file buffer") << 3;
        QTest::addRow("block above the file buffer") << 400;
    }
    // The first check runs while the limit holds and the readout object still exists. The second
    // runs after both are gone, when anything buffered would have been written.
    void unitOnAFullDisk()
    {
        QFETCH(int, pigeons);
        QVERIFY2(startWithPigeons(pigeons), "loftmate-sim did not start");
        const QByteArray before = header + "1123456001JAN  AN EARLIER UNIT\r\n";
        {
            QFile f(outPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The earlier content is written whole before the limit is set.
            QCOMPARE(f.write(before), before.size());
        }
        UnitFeeder feeder(1);
        {
            // Room for the serial port's lock file, not for a whole unit.
            FileSizeLimit fullDisk(before.size() + 200);
            // Where the limit cannot be set, the test is skipped instead of failing.
            if (!fullDisk.applied())
                QSKIP("the file size limit cannot be set here");
            FlightDataReadout r(link, QString());
            r.today = [] { return raceDay; };
            // run still returns true here; the write failure shows only as a message.
            QVERIFY(r.run(outPath(), FlightDataReadout::FileMode::Append));
            QCOMPARE(fileBytes(), before);
            fullDisk.lift();
        }
        QVERIFY2(feeder.texts().contains(QStringLiteral("Can't write to the file!")), qPrintable(feeder.texts().join(" / ")));
        QCOMPARE(fileBytes(), before);
    }

    // COM1 is pointed at a path that does not exist, so opening the port fails at once. Text 23 is
    // shown, no Escape query is made, and the file holds only the header.
    void portMissingReportedAtOnce()
    {
        link.settings = [] { return LinkSettings{3, 0}; };
        qputenv("LOFTMATE_PORT_COM1", dir.filePath(QStringLiteral("no-such-port")).toLocal8Bit());
        UnitFeeder feeder(1);
        SimulatedEscape escape(1000); // never reached: nothing waits
        QVERIFY(readout(QString()));
        QCOMPARE(feeder.texts(), QStringList{LangString(23)});
        QCOMPARE(escape.queries, 0);
        QCOMPARE(fileBytes(), header);
    }
};

QTEST_GUILESS_MAIN(TestReadoutSimulator)
#include "tst_readout_simulator.moc"
