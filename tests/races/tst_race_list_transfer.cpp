// The race list to the device ("V") over a scripted port: the frame byte
// for byte, its pauses, the refusal of a list that is not 96 races long,
// and a device that refuses the list.
#include "common/ScriptedMessages.h"
#include "link/ScriptedDevice.h"
#include "base/Strings.h"
#include "link/Communicatie.h"
#include "races/RaceListTransfer.h"

#include <QtTest>

using namespace ScriptedDevice;

class TestRaceListTransfer : public QObject, private ScriptedDevice::Fixture {
    Q_OBJECT

    WriteClock written;

    Cursor &races() { return *D1->TVluchten; }

    void setRace(int id, const QString &name, bool inUse)
    {
        QVERIFY(races().locate(QStringLiteral("ID"), id));
        QVERIFY(races().edit());
        races().setValue(QStringLiteral("Naam"), name);
        races().setValue(QStringLiteral("InGebruik"), inUse);
        QVERIFY(races().post());
    }

private slots:
    void init()
    {
        startScripted([] { return LinkSettings{1, 0}; });
        if (QTest::currentTestFailed())
            return;
        written.watch(*port);
    }
    void cleanup() { stopScripted(); }

    void sendsFlagsAndNamesByteForByte()
    {
        setRace(1, QStringLiteral("NOYON"), true);
        setRace(3, QStringLiteral("QUIEVRAIN"), false); // a name, but not in use
        setRace(96, QStringLiteral("BARCELONA123"), true);
        // A pending edit of the list is saved first.
        QVERIFY(races().locate(QStringLiteral("ID"), 2));
        QVERIFY(races().edit());
        races().setValue(QStringLiteral("Naam"), QStringLiteral("ORLEANS"));
        races().setValue(QStringLiteral("InGebruik"), true);
        races().last(); // the walk starts from the first race wherever the cursor stands

        port->incoming = QByteArrayLiteral("O") + "O" + char(0x4F);
        ScriptedMessages shown;
        QVERIFY(SendRaceList(races(), link));

        QByteArray entries;
        entries += char(1) + QByteArrayLiteral("NOYON").leftJustified(13, '\0');
        entries += char(1) + QByteArrayLiteral("ORLEANS").leftJustified(13, '\0');
        entries += QByteArray(93, '\0');
        entries += char(1) + QByteArrayLiteral("BARCELONA123") + '\0';
        const QByteArray frame = QByteArrayLiteral("KWRV") + entries;
        QCOMPARE(port->written, QByteArrayLiteral("KWRT") + frame + char(sum8(frame)));
        QCOMPARE(shown.texts(), QStringList());
        QCOMPARE(shown.busyTexts, QStringList{LangString(173)});
        QVERIFY(!shown.busyVisible);
        QCOMPARE(races().state(), Cursor::State::Browse);
        QCOMPARE(races().id(), 1); // back on the first race

        // 100 ms after the command byte and 60 ms before it the first flag,
        // 10 ms more before its name; 60 ms before each further flag.
        const int commandByte = 7, firstFlag = 8, firstName = 9, secondFlag = 22;
        QVERIFY(written.times[firstFlag] - written.times[commandByte] >= 160);
        QVERIFY(written.times[firstName] - written.times[firstFlag] >= 10);
        QVERIFY(written.times[secondFlag] - written.times[firstName] >= 60);
    }

    void aNameLongerThanTheFieldIsCut()
    {
        // The stored name has 12 characters at most; the wire field is 13.
        setRace(5, QStringLiteral("ABCDEFGHIJKLMNOP"), true);
        port->incoming = QByteArrayLiteral("O") + "O" + char(0x4F);
        ScriptedMessages shown;
        QVERIFY(SendRaceList(races(), link));
        QVERIFY(port->written.contains(char(1) + QByteArrayLiteral("ABCDEFGHIJKL") + '\0' + char(0)));
    }

    // One byte a character on the line: a name the device cannot take is
    // refused, named, before any byte goes out.
    void aNameBeyondLatin1SendsNothing()
    {
        const QString name = QString::fromUtf8("ŐRBOTTYÁN");
        setRace(5, name, true);
        ScriptedMessages shown;
        QVERIFY(!SendRaceList(races(), link));
        QCOMPARE(shown.texts(), QStringList{LangString(1302).arg(name)});
        QVERIFY(port->written.isEmpty());
        QVERIFY(port->openedNames.isEmpty());
    }

    void aListOfOtherThan96RacesSendsNothing()
    {
        races().last();
        QVERIFY(races().remove());
        ScriptedMessages shown;
        QVERIFY(!SendRaceList(races(), link));
        QCOMPARE(shown.texts(), QStringList{LangString(152)});
        QVERIFY(port->written.isEmpty());
        QVERIFY(port->openedNames.isEmpty());
        QVERIFY(shown.busyTexts.isEmpty());
    }

    void aRefusedListHidesTheBusyWindow_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("text");
        QTest::addRow("checksum error") << QByteArrayLiteral("OC") << 30;
        QTest::addRow("race data not deleted") << QByteArrayLiteral("OG") << 31;
        QTest::addRow("answer checksum wrong") << QByteArray("OO\x50") << 37;
        QTest::addRow("no device") << QByteArrayLiteral("X") << 28;
    }
    void aRefusedListHidesTheBusyWindow()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, text);
        port->incoming = answer;
        SimulatedEscape escape(3); // a device that goes quiet is left with Escape
        ScriptedMessages shown;
        QVERIFY(!SendRaceList(races(), link));
        QCOMPARE(shown.lastText(), LangString(text));
        QVERIFY(!shown.busyVisible);
    }
};

QTEST_MAIN(TestRaceListTransfer)
#include "tst_race_list_transfer.moc"
