// The simulated timing unit's readout replies, byte for byte, without a
// pseudo-terminal: fillers outside the sum, the end records, the wake word
// in the escape dialogue, faults armed for one command.
#include "ReadoutFixture.h"
#include "link/ScriptedPort.h"
#include "sim/Device.h"
#include "sim/ReadoutCommands.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReadoutFixture;

// Drives a Device directly through its send callback and receive method, so each reply can be
// checked byte by byte at known offsets. The record sizes used below are 86 bytes for a flight,
// 102 for the fancier and 77 for a pigeon.
class TestReadoutDevice : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Holds every byte the device sends, in order. init empties it before each test, and tests
    // clear it between commands so that the offsets of each reply start at zero.
    QByteArray sent;

    void attach(Device &d)
    {
        // Output from the device is appended to sent, and the second argument is ignored.
        d.send = [this](const QByteArray &b, const QString &) { sent += b; };
    }
    static void feed(Device &d, const QByteArray &bytes)
    {
        // Bytes go in one at a time, each with the same 1.0 as its second argument.
        for (char c : bytes)
            d.receive(c, 1.0);
    }
    // Appends the 8-bit sum of the frame as its last byte, so the device gets a correctly summed
    // command such as "KWRv" followed by one sum byte.
    static QByteArray framed(const QByteArray &frame) { return frame + char(sum8(frame)); }

    QString load(Device &d, const QJsonObject &unit)
    {
        // Truncate matters because every load in a test reuses unit.json; without it, a shorter
        // second file would keep the tail of the first.
        QFile f(dir.filePath(QStringLiteral("unit.json")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write");
        f.write(QJsonDocument(unit).toJson());
        f.close();
        // Returns the device's answer to the flights command so that tests can compare it, for
        // example "flights loaded: 2 flights, 3 pigeons".
        return d.command(QStringLiteral("flights ") + f.fileName());
    }

    static QByteArray endRecord(int size)
    {
        // The end record expected after a list is an 'X' followed by zeros, as long as the records
        // it closes.
        QByteArray r(size, '\0');
        r[0] = 'X';
        return r;
    }

private slots:
    void init() { sent.clear(); }

    // The reply is the 'O' byte, the first flight record, two 0xFF fillers, the second record at
    // 89, one filler at 175, the end record at 176 and the sum byte: 1+86+2+86+1+86+1 = 263 bytes.
    // The sum covers everything except the three fillers.
    void flightListWithFillersOutsideTheSum()
    {
        Device d(Dialogue::Wake);
        attach(d);
        // fillersBefore puts two fillers ahead of the second flight's record, and fillersBeforeEnd
        // puts one ahead of the end record.
        QJsonObject second = flight(QStringLiteral("RACE 2"), 51);
        second.insert(QStringLiteral("fillersBefore"), 2);
        QJsonObject u = unit({flight(QStringLiteral("RACE 1"), 1), second});
        u.insert(QStringLiteral("fillersBeforeEnd"), 1);
        QCOMPARE(load(d, u), QStringLiteral("flights loaded: 2 flights, 3 pigeons"));
        feed(d, framed("KWRv"));

        // The expected first record has 'F' in byte 0, the name from byte 3, and the thirteen
        // group values 01 to 13 at the fixture's group offsets.
        QByteArray first(86, '\0');
        first[0] = 'F';
        put(first, 3, "RACE 1");
        put(first, 15, "#");
        put(first, 18, "#");
        for (int i = 0; i < 13; ++i)
            put(first, flightGroupOffsets[i], QByteArray::number(1 + i).rightJustified(2, '0'));
        QCOMPARE(sent.size(), 1 + 86 + 2 + 86 + 1 + 86 + 1);
        QCOMPARE(sent.left(87), 'O' + first);
        QCOMPARE(sent.mid(87, 2), QByteArray(2, char(0xFF)));
        QCOMPARE(sent.mid(89, 9), QByteArray("F\0\0RACE 2", 9));
        QCOMPARE(sent.at(175), char(0xFF));
        QCOMPARE(sent.mid(176, 86), endRecord(86));
        QByteArray counted = sent.left(sent.size() - 1);
        // The filler at 175 is removed first, because removing the two at 87 first would shift it
        // to 173.
        counted.remove(175, 1).remove(87, 2);
        QCOMPARE(uint8_t(sent.back()), sum8(counted));
    }

    // In the escape dialogue each reply has three bytes ahead of its records. The fancier reply is
    // 3 + 102 + 1 bytes, with the licence and name at bytes 3 to 14. The pigeon list is three
    // 77-byte records, then an end record and a sum byte.
    void pigeonListAndFancierRecord()
    {
        Device d(Dialogue::Escape);
        attach(d);
        load(d, unit({}, QStringLiteral("JAN")));
        feed(d, framed("\x1b" "Al"));
        QCOMPARE(sent.size(), 3 + 102 + 1);
        QCOMPARE(sent.mid(3, 12), QByteArray("BE1234567JAN"));
        QCOMPARE(uint8_t(sent.back()), sum8(sent.left(sent.size() - 1)));
        sent.clear();
        feed(d, framed("\x1b" "Ag"));
        QCOMPARE(sent.size(), 3 + 4 * 77 + 1);
        // Byte 26 of each pigeon record is the sex byte and byte 76 is the state byte.
        QCOMPARE(sent.at(3 + 26), ' ');
        QCOMPARE(sent.at(3 + 77 + 26), 'M');
        QCOMPARE(sent.at(3 + 2 * 77 + 76), '5');
        // The tail is the end record followed by the sum of every byte before it.
        QCOMPARE(sent.mid(3 + 3 * 77), endRecord(77) + char(sum8(sent.left(sent.size() - 1))));
    }

    // The bare wake word is sent without a sum byte. With nothing loaded no byte comes back; after
    // loading even an empty unit the reply is 'O', and with status fault 69 armed it is 'E'.
    void wakeWordInTheEscapeDialogueOnlyWithAFlight()
    {
        Device d(Dialogue::Escape);
        attach(d);
        feed(d, "KWRT");
        QCOMPARE(sent, QByteArray());
        load(d, unit({}));
        feed(d, "KWRT");
        QCOMPARE(sent, QByteArray("O"));
        sent.clear();
        d.command(QStringLiteral("fault status 69"));
        feed(d, "KWRT");
        QCOMPARE(sent, QByteArray("E"));
    }

    void faultArmedForOneCommand()
    {
        Device d(Dialogue::Wake);
        attach(d);
        load(d, unit({flight(QStringLiteral("RACE 1"), 1)}));
        // The fault is tied to the command letter g, so the l reply that follows keeps a correct
        // sum.
        QCOMPARE(d.command(QStringLiteral("unit fault g badsum")), QStringLiteral("fault badsum armed for g"));
        feed(d, framed("KWRl")); // not spoilt
        QCOMPARE(uint8_t(sent.back()), sum8(sent.left(sent.size() - 1)));
        sent.clear();
        feed(d, framed("KWRg"));
        // The spoilt sum is one more than the correct one, compared as a byte so that 255 wraps to
        // 0.
        QCOMPARE(uint8_t(sent.back()), uint8_t(sum8(sent.left(sent.size() - 1)) + 1));
        sent.clear();
        feed(d, framed("KWRg")); // once only
        // This second g gets a correct sum again, because an armed fault is used up by one reply.
        QCOMPARE(uint8_t(sent.back()), sum8(sent.left(sent.size() - 1)));
    }

    // Only 40 bytes of the v reply follow the leading byte; the rest, sum included, is never sent.
    void cutReplyEndsWithoutChecksum()
    {
        Device d(Dialogue::Wake);
        attach(d);
        load(d, unit({flight(QStringLiteral("RACE 1"), 1)}));
        QCOMPARE(d.command(QStringLiteral("unit cut v 40")), QStringLiteral("reply to v cut after 40 bytes"));
        feed(d, framed("KWRv"));
        QCOMPARE(sent.size(), 1 + 40);
    }

    // The answer only has to appear somewhere within the device's reply; for bad JSON that is the
    // file name followed by a colon.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("answer");
        QTest::addRow("not JSON") << QByteArray("{flights") << QStringLiteral("unit.json:");
        // Offsets run from 0 to 76 in a 77-byte record, so 77 is the first offset outside it.
        QTest::addRow("offset outside the record") << QByteArray(R"({"pigeons": [{"bytes": {"77": "x"}}]})")
                                                    << QStringLiteral("byte offset 77 outside a record of 77 bytes");
    }
    void badFiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, answer);
        QFile f(dir.filePath(QStringLiteral("unit.json")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes are written as they are rather than through load, since the first case is not
        // valid JSON.
        f.write(json);
        f.close();
        Device d(Dialogue::Wake);
        const QString said = d.command(QStringLiteral("flights ") + f.fileName());
        QVERIFY2(said.contains(answer), qPrintable(said));
        // A refused file leaves the device with no flights loaded.
        QVERIFY(!d.flights);
    }
};

QTEST_GUILESS_MAIN(TestReadoutDevice)
#include "tst_readout_device.moc"
