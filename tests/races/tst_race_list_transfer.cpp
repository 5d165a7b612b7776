// The race list to the device ("V") over a scripted port: the frame byte
// for byte, its pauses, the refusal of a list that is not 96 races long,
// and a device that refuses the list.
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "link/ScriptedPort.h"
#include "app/Strings.h"
#include "link/Communicatie.h"
#include "races/RaceListTransfer.h"

#include <QElapsedTimer>
#include <QtTest>

class TestRaceListTransfer : public QObject {
    Q_OBJECT

    std::unique_ptr<TempData> data;
    SerialLink link;
    ScriptedPort *port = nullptr;
    QList<qint64> writeTimes; // ms since the start, one per byte written
    QElapsedTimer clock;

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
        data = std::make_unique<TempData>();
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        auto p = std::make_unique<ScriptedPort>();
        port = p.get();
        link.setPort(std::move(p));
        link.settings = [] { return LinkSettings{1, 0}; };
        writeTimes.clear();
        clock.start();
        port->onWrite = [this](ScriptedPort &, const QByteArray &b) {
            for (int i = 0; i < b.size(); ++i)
                writeTimes << clock.elapsed();
        };
    }
    void cleanup() { data.reset(); }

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
        QVERIFY(writeTimes[firstFlag] - writeTimes[commandByte] >= 160);
        QVERIFY(writeTimes[firstName] - writeTimes[firstFlag] >= 10);
        QVERIFY(writeTimes[secondFlag] - writeTimes[firstName] >= 60);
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
