// The race-badge lists and their exchange with the device over a scripted
// port: the frames byte for byte, the refusals that open no port, what a
// reply leaves in the lists, and the lists after a failure.
#include "RaceFixtures.h"
#include "common/ScriptedMessages.h"
#include "link/ScriptedDevice.h"
#include "base/Strings.h"
#include "data/InitialData.h"
#include "link/Communicatie.h"
#include "races/BadgeExchange.h"

#include <QtTest>

using namespace RaceFixtures;
using namespace BadgeExchange;
using namespace ScriptedDevice;

namespace {
// One race record as it travels.
QByteArray record(const QByteArray &badge, const QByteArray &name)
{
    return padded(badge, BadgeLength) + padded(name, NameLength);
}
} // namespace

// Drives BadgeExchange through ScriptedDevice::Fixture. Its port plays back `incoming` byte by
// byte and records what is written and which ports were opened. The D1 cursors TVlucht1 and
// TVlucht2 are the PC and Velmar lists, stored in tables Vlucht1 and Vlucht2.
class TestBadgeExchange : public QObject, private ScriptedDevice::Fixture {
    Q_OBJECT

    std::unique_ptr<SimulatedEscape> escape;

    // The PC list: storedRaces("Vlucht1") reads back what this cursor posts.
    Cursor &pc() { return *D1->TVlucht1; }
    // The Velmar list, the one that is sent to and received from the device; stored in Vlucht2.
    Cursor &velmar() { return *D1->TVlucht2; }

    // The Velmar list of `count` races named R1, R2, ... with badges B1, B2, ...
    void fillVelmar(int count)
    {
        // All races go in within one transaction, committed only after every addRace answered a
        // positive ID.
        Transaction t(D1->db());
        // Numbering from 1 lets countLimits rebuild the last record as B<count>/R<count>.
        for (int i = 1; i <= count; ++i)
            QVERIFY(addRace(velmar(), QStringLiteral("B%1").arg(i), QStringLiteral("R%1").arg(i)) > 0);
        t.commit();
    }

private slots:
    void init()
    {
        // Every test starts with a fresh database and a scripted link. If this start fails, the
        // test is already failed and no escape is set up.
        startScripted([] { return LinkSettings{0, 0}; });
        if (QTest::currentTestFailed())
            return;
        // A wait for a byte the script does not hold ends as by Escape.
        escape = std::make_unique<SimulatedEscape>(1);
    }
    void cleanup()
    {
        // The escape simulation goes first, then the database with its cursors.
        escape.reset();
        data.reset();
    }

    // ---- sending ---------------------------------------------------------

    void sendsEveryRaceByteForByte()
    {
        // The three races probe the cuts made while sending: a lowercase name, a 10-character
        // badge with a 20-character name, and an empty badge with a name of exactly 12.
        addRace(velmar(), QStringLiteral("AB12"), QStringLiteral("Brussel"));
        addRace(velmar(), QStringLiteral("1234567890"), QStringLiteral("abcdefghijklmnopqrst"));
        addRace(velmar(), QString(), QStringLiteral("Exactly12chr"));
        port->incoming = Accepted;
        ScriptedMessages shown;
        QVERIFY(sendList(velmar(), link));
        // One 'K' frame holding the count byte 3 and three records. Names go out uppercased,
        // "1234567890" is cut to "12345678", the 20-character name is cut to its first 12 and the
        // empty badge is all padding.
        const QByteArray expected = frame('K', QByteArray(1, 3) + record("AB12", "BRUSSEL")
                                                   + record("12345678", "ABCDEFGHIJKL") + record("", "EXACTLY12CHR"));
        QCOMPARE(port->written, expected);
        // One success text and one busy text are shown, and the busy window is hidden again
        // afterwards.
        QCOMPARE(shown.texts(), QStringList{LangString(77)});
        QCOMPARE(shown.busyTexts, QStringList{LangString(173)});
        QVERIFY(!shown.busyVisible);
        // After sending, the Velmar cursor stands on its first record.
        QCOMPARE(velmar().recordNo(), 1);
    }

    void countLimits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("refusal"); // 0: sent
        // The bounds: an empty list and a list of 120 are each refused with their own text, while
        // 1 and 119 races go out.
        QTest::addRow("none") << 0 << 170;
        QTest::addRow("one") << 1 << 0;
        QTest::addRow("119") << 119 << 0;
        QTest::addRow("120") << 120 << 171;
    }
    void countLimits()
    {
        QFETCH(int, count);
        QFETCH(int, refusal);
        fillVelmar(count);
        port->incoming = Accepted;
        ScriptedMessages shown;
        // sendList answers true only for the counts that are sent.
        QCOMPARE(sendList(velmar(), link), refusal == 0);
        if (refusal) {
            QCOMPARE(shown.texts(), QStringList{LangString(refusal)});
            // A refused count opens no port and shows no busy window.
            QVERIFY(port->openedNames.isEmpty());
            QVERIFY(shown.busyTexts.isEmpty());
            return;
        }
        // Three frame bytes precede the count at index 3, then come 20 bytes per record and one
        // checksum byte. For 119 races that is 4 + 2380 + 1 = 2385 bytes.
        QCOMPARE(port->written.size(), 2 + 1 + 1 + count * 20 + 1);
        QCOMPARE(uint8_t(port->written.at(3)), uint8_t(count));
        // The last record starts at 4 + (count - 1) * 20, for example at byte 2364 when count is
        // 119.
        QCOMPARE(port->written.mid(4 + (count - 1) * 20, 20), record("B" + QByteArray::number(count),
                                                                      "R" + QByteArray::number(count)));
        // The trailing byte is sum8 over every byte before it.
        QCOMPARE(uint8_t(port->written.back()), sum8(port->written.chopped(1)));
    }

    void doubles_data()
    {
        QTest::addColumn<QStringList>("races"); // "badge|name"
        // The record number of the second member of the first duplicate pair, where the cursor is
        // left; 0 when no pair exists.
        QTest::addColumn<int>("secondOfPair");  // 0: sent
        // Badges clash when their first 8 characters, the part that is sent, are equal. "X" in
        // between does not hide the pair, so record 3 is reported.
        QTest::addRow("badges equal in their first 8 characters")
            << QStringList{"12345678A|ONE", "X|TWO", "12345678B|THREE"} << 3;
        QTest::addRow("badges differing in the 8th character")
            << QStringList{"12345678|ONE", "12345679|TWO"} << 0;
        // Empty badges never clash with each other; only their names are compared.
        QTest::addRow("empty badges, different names") << QStringList{"|ONE", "|TWO", "|THREE"} << 0;
        // Two empty names do clash, so "C|" is the double of "A|" and the cursor ends on record 3.
        QTest::addRow("empty names") << QStringList{"A|", "B|NAME", "C|"} << 3;
        QTest::addRow("equal names") << QStringList{"A|GENT", "B|GENT"} << 2;
        // Names are compared on the 12 characters that are sent: the first 12 letters match, so
        // the pair is refused.
        QTest::addRow("names equal in the 12 characters sent")
            << QStringList{"A|ABCDEFGHIJKLMN", "B|ABCDEFGHIJKLXY"} << 2;
        QTest::addRow("names differing in the 12th character")
            << QStringList{"A|ABCDEFGHIJKL", "B|ABCDEFGHIJKM"} << 0;
    }
    void doubles()
    {
        QFETCH(QStringList, races);
        QFETCH(int, secondOfPair);
        for (const QString &r : races)
            QVERIFY(addRace(velmar(), r.section(QLatin1Char('|'), 0, 0), r.section(QLatin1Char('|'), 1)) > 0);
        port->incoming = Accepted;
        ScriptedMessages shown;
        QCOMPARE(sendList(velmar(), link), secondOfPair == 0);
        if (secondOfPair == 0) {
            QCOMPARE(shown.texts(), QStringList{LangString(77)});
            return;
        }
        // A duplicate is refused with its own text before any port opens. The cursor is left on
        // the second race of the pair with its controls enabled again.
        QCOMPARE(shown.texts(), QStringList{LangString(175)});
        QVERIFY(port->openedNames.isEmpty());
        QCOMPARE(velmar().recordNo(), secondOfPair);
        QVERIFY(!velmar().controlsDisabled());
    }

    // Two names that differ only beyond Latin-1 would both go out as
    // "?RBOTTYÁN": the first is refused by name before any byte is sent.
    void aNameBeyondLatin1SendsNothing()
    {
        addRace(velmar(), QStringLiteral("B1"), QStringLiteral("BRUSSEL"));
        addRace(velmar(), QStringLiteral("B2"), QString::fromUtf8("ŐRBOTTYÁN"));
        addRace(velmar(), QStringLiteral("B3"), QString::fromUtf8("ŰRBOTTYÁN"));
        ScriptedMessages shown;
        QVERIFY(!sendList(velmar(), link));
        // The refusal names the first race that cannot be encoded, and the cursor stays on it as
        // record 2, before the third race is ever compared.
        QCOMPARE(shown.texts(), QStringList{LangString(1302).arg(QString::fromUtf8("ŐRBOTTYÁN"))});
        QVERIFY(port->openedNames.isEmpty());
        QCOMPARE(velmar().recordNo(), 2);
    }

    void pendingEditIsPostedBeforeSending()
    {
        addRace(velmar(), QStringLiteral("B1"), QStringLiteral("OLD"));
        // An unposted edit is left on the cursor to check that sendList posts it first.
        QVERIFY(velmar().edit());
        velmar().setValue(QStringLiteral("VluchtNaam"), QStringLiteral("new"));
        port->incoming = Accepted;
        ScriptedMessages shown;
        QVERIFY(sendList(velmar(), link));
        // The stored name is "NEW": the pending edit was posted, and uppercased when stored,
        // before the frame was built.
        QCOMPARE(storedRaces("Vlucht2"), QStringList{"B1|NEW|"});
        QCOMPARE(port->written, frame('K', QByteArray(1, 1) + record("B1", "NEW")));
    }

    void deviceErrorHidesTheBusyWindow_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("text");
        // Each row is a device reply that is not the acceptance, paired with the text it must
        // show. In the last row the script runs dry.
        QTest::addRow("checksum error while sending") << bytes({0x1B, 0x42, 32}) << 33;
        QTest::addRow("wrong checksum") << bytes({0x1B, 0x42, 0x00, 0x5E}) << 37;
        QTest::addRow("no answer") << QByteArray() << -1; // the wait ended by Escape
    }
    void deviceErrorHidesTheBusyWindow()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, text);
        fillVelmar(2);
        port->incoming = answer;
        ScriptedMessages shown;
        // Every failure makes sendList answer false. It hides the busy window and leaves both
        // stored races untouched.
        QVERIFY(!sendList(velmar(), link));
        QCOMPARE(shown.texts(), QStringList{text < 0 ? QStringLiteral("Communication stopped!") : LangString(text)});
        QVERIFY(!shown.busyVisible);
        QCOMPARE(storedRaces("Vlucht2").size(), 2);
    }

    // ---- receiving -------------------------------------------------------

    void receiveReplacesTheVelmarList()
    {
        fillVelmar(3);
        // The reply carries the count 2 followed by two records; the three races filled in before
        // must all go.
        port->incoming = reply(QByteArray(1, 2) + record("0A1B2C3D", "ANTWERPEN") + record("XY", "ABCDEFGHIJKL"));
        ScriptedMessages shown;
        QVERIFY(receiveList(velmar(), link));
        // A receive writes nothing but one 'L' frame.
        QCOMPARE(port->written, frame('L'));
        // The old list is replaced whole. Each received race is stored without a VluchtID.
        QCOMPARE(storedRaces("Vlucht2"), (QStringList{"0A1B2C3D|ANTWERPEN|", "XY|ABCDEFGHIJKL|"}));
        QCOMPARE(velmar().recordNo(), 1);
        // CVluchtID is read from the cursor, not the table; for the race ANTWERPEN it reads ANTW.
        QCOMPARE(velmar().text(QStringLiteral("CVluchtID")), QStringLiteral("ANTW"));
        QCOMPARE(shown.texts(), QStringList{LangString(78)});
        QCOMPARE(shown.busyTexts, QStringList{LangString(174)});
        QVERIFY(!shown.busyVisible);
    }

    void countZeroEmptiesTheList()
    {
        fillVelmar(2);
        // A reply whose count is 0 counts as a success and empties the list.
        port->incoming = reply(QByteArray(1, 0));
        ScriptedMessages shown;
        QVERIFY(receiveList(velmar(), link));
        QVERIFY(storedRaces("Vlucht2").isEmpty());
        QVERIFY(velmar().isEmpty());
        QCOMPARE(shown.texts(), QStringList{LangString(78)});
    }

    void fullStorageIsTaken()
    {
        // Exactly Room records are taken. Compare the row below with Room + 1, which is refused.
        QByteArray records(1, char(Room));
        for (int i = 0; i < Room; ++i)
            records += record("B" + QByteArray::number(i), "R" + QByteArray::number(i));
        port->incoming = reply(records);
        ScriptedMessages shown;
        QVERIFY(receiveList(velmar(), link));
        QCOMPARE(velmar().recordCount(), Room);
    }

    void faultyRepliesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("incoming");
        QTest::addColumn<int>("text");
        // The reply is built correctly and then its checksum byte is raised by one.
        QByteArray wrongSum = reply(QByteArray(1, 1) + record("NEW", "NEW"));
        wrongSum.back() = char(wrongSum.back() + 1);
        QTest::addRow("wrong checksum") << wrongSum << 37;
        // Count 2 with only one record, and that reply also cut by its last byte. It fails the
        // same way as a wrong checksum.
        QTest::addRow("record cut short") << reply(QByteArray(1, 2) + record("NEW", "NEW")).chopped(1) << 37;
        // The device's lead-in and a status byte arrive, but no count follows.
        QTest::addRow("count never arrives") << bytes({0x1B, 0x42, 0x00}) << 29;
        QByteArray tooMany(1, char(Room + 1));
        for (int i = 0; i <= Room; ++i)
            tooMany += record("B", "R" + QByteArray::number(i));
        // One record more than the storage holds is refused with the same text as sending 120
        // races.
        QTest::addRow("more than the storage holds") << reply(tooMany) << 171;
        QTest::addRow("device reports a missing slave") << bytes({0x1B, 0x42, 33}) << 35;
    }
    void faultyRepliesChangeNothing()
    {
        QFETCH(QByteArray, incoming);
        QFETCH(int, text);
        fillVelmar(2);
        // The list as stored before the receive, compared with the list afterwards.
        const QStringList before = storedRaces("Vlucht2");
        port->incoming = incoming;
        ScriptedMessages shown;
        QVERIFY(!receiveList(velmar(), link));
        QCOMPARE(shown.texts(), QStringList{LangString(text)});
        QCOMPARE(storedRaces("Vlucht2"), before);
        QCOMPARE(velmar().recordCount(), 2);
        QVERIFY(!shown.busyVisible);
    }

    // A name being typed into the Velmar list outlives a failed receive.
    void pendingEditSurvivesAFailedReceive()
    {
        addRace(velmar(), QStringLiteral("B1"), QStringLiteral("OLD"));
        QVERIFY(velmar().edit());
        velmar().setValue(QStringLiteral("VluchtNaam"), QStringLiteral("typed"));
        // The device answers with an error instead of a list.
        port->incoming = bytes({0x1B, 0x42, 34});
        ScriptedMessages shown;
        QVERIFY(!receiveList(velmar(), link));
        QCOMPARE(shown.texts(), QStringList{LangString(36)});
        // The typed name is stored, uppercased, even though the receive failed, so the edit was
        // posted and not cancelled.
        QCOMPARE(storedRaces("Vlucht2"), QStringList{"B1|TYPED|"});
    }

    // The database refusing the new list keeps the old one, whole.
    void refusedStoreKeepsTheOldList()
    {
        fillVelmar(2);
        const QStringList before = storedRaces("Vlucht2");
        // The trigger aborts every insert into Vlucht2, so storing the received list fails in the
        // database.
        refuseInserts(QStringLiteral("Vlucht2"));
        port->incoming = reply(QByteArray(1, 1) + record("NEW", "NEW"));
        ScriptedMessages shown;
        // A refused store comes out as a StoreError exception rather than a false result. The old
        // list, the cursor's editing state, its controls and the busy window must all be restored.
        QVERIFY_THROWS_EXCEPTION(StoreError, receiveList(velmar(), link));
        QCOMPARE(storedRaces("Vlucht2"), before);
        QCOMPARE(velmar().recordCount(), 2);
        QVERIFY(!velmar().isEditing());
        QVERIFY(!velmar().controlsDisabled());
        QVERIFY(!shown.busyVisible);
    }

    // ---- copies and deletes ----------------------------------------------

    void copyOneEachWay()
    {
        addRace(velmar(), QStringLiteral("V1"), QStringLiteral("VELMARNAMEOF20CHARSX"));
        // ID 2 is a race that exists in a fresh database; its name and code are read before the
        // copy.
        QVERIFY(pc().locate(QStringLiteral("ID"), 2));
        const QString pcRace = pc().text(QStringLiteral("VluchtNaam"));
        const QString pcCode = pc().text(QStringLiteral("VluchtID"));
        QVERIFY(copyCurrent(pc(), velmar()));
        // A PC race copied to the Velmar list keeps its name and code and gets an empty badge.
        QCOMPARE(storedRaces("Vlucht2").last(), QStringLiteral("|%1|%2").arg(pcRace, pcCode));
        velmar().first();
        const int pcCount = pc().recordCount();
        // The copy back goes from the first Velmar race, V1, and appends one PC race.
        QVERIFY(copyCurrent(velmar(), pc()));
        QCOMPARE(pc().recordCount(), pcCount + 1);
        // The PC list holds 12 characters of a name.
        QCOMPARE(storedRaces("Vlucht1").last(), QStringLiteral("V1|VELMARNAMEOF|"));
    }

    // After Insert the new row is the current one: copied when it was
    // filled in, nothing copied while it is empty.
    void copyOneOfANewRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addRow("filled in") << "NEW RACE";
        QTest::addRow("left empty") << QString();
    }
    void copyOneOfANewRow()
    {
        QFETCH(QString, typed);
        addRace(velmar(), QStringLiteral("V1"), QStringLiteral("SELECTED"));
        velmar().first();
        const QStringList pcRaces = storedRaces("Vlucht1");
        // After insert, the new row is the current one. copyCurrent copies it only when a name was
        // typed.
        QVERIFY(velmar().insert());
        if (!typed.isEmpty())
            velmar().setValue(QStringLiteral("VluchtNaam"), typed);
        QCOMPARE(copyCurrent(velmar(), pc()), !typed.isEmpty());
        // A typed row arrives in the PC list with an empty badge and an empty code.
        QCOMPARE(storedRaces("Vlucht1"), typed.isEmpty() ? pcRaces : pcRaces + QStringList{"|" + typed + "|"});
    }

    void copyFromAnEmptyListDoesNothing()
    {
        const QStringList pcRaces = storedRaces("Vlucht1");
        QVERIFY(!copyCurrent(velmar(), pc()));
        QCOMPARE(storedRaces("Vlucht1"), pcRaces);
        // With the PC list empty, both copyAll and copyCurrent from it answer false and add
        // nothing to the Velmar list.
        QVERIFY(removeAllPc());
        QVERIFY(!copyAll(pc(), velmar()));
        QVERIFY(!copyCurrent(pc(), velmar()));
        QVERIFY(storedRaces("Vlucht2").isEmpty());
    }

    void copyAllAppendsAndKeepsThePcRace()
    {
        addRace(velmar(), QStringLiteral("V1"), QStringLiteral("KEPT"));
        // The PC cursor is put on ID 3 to show that copyAll returns it there afterwards.
        QVERIFY(pc().locate(QStringLiteral("ID"), 3));
        const QStringList pcRaces = storedRaces("Vlucht1");
        QVERIFY(copyAll(pc(), velmar()));
        // copyAll appends every PC race, in ID order, after the Velmar races already stored.
        QCOMPARE(storedRaces("Vlucht2"), QStringList{"V1|KEPT|"} + pcRaces);
        QCOMPARE(pc().id(), 3);
        QVERIFY(!pc().controlsDisabled());
        QVERIFY(!velmar().controlsDisabled());
    }

    void replaceOnAnEmptyVelmarListKeepsThePcList()
    {
        const QStringList pcRaces = storedRaces("Vlucht1");
        // An empty Velmar list makes the replace answer false and leaves the PC list as it was.
        QVERIFY(!replacePcList(pc(), velmar()));
        QCOMPARE(storedRaces("Vlucht1"), pcRaces);
    }

    void replaceRemovesThePresetRaces()
    {
        addRace(pc(), QStringLiteral("OWN"), QStringLiteral("OWN"));
        addRace(velmar(), QStringLiteral("V1"), QStringLiteral("ONE"));
        addRace(velmar(), QStringLiteral("V2"), QStringLiteral("TWO"));
        velmar().last();
        // The replace drops the PC's own race and the preset races alike. It stores the Velmar
        // races under new IDs above LastPresetRaceId and leaves the Velmar cursor on V2.
        QVERIFY(replacePcList(pc(), velmar()));
        QCOMPARE(storedRaces("Vlucht1"), (QStringList{"V1|ONE|", "V2|TWO|"}));
        QVERIFY(storedIds("Vlucht1").first() > InitialData::LastPresetRaceId);
        QCOMPARE(velmar().text(QStringLiteral("Badge")), QStringLiteral("V2"));
    }

    void refusedReplaceKeepsThePcList()
    {
        addRace(velmar(), QStringLiteral("V1"), QStringLiteral("ONE"));
        const QStringList pcRaces = storedRaces("Vlucht1");
        // With inserts into Vlucht1 refused, replacePcList throws. The PC list, both as stored and
        // as the cursor counts it, must stay whole.
        refuseInserts(QStringLiteral("Vlucht1"));
        QVERIFY_THROWS_EXCEPTION(StoreError, replacePcList(pc(), velmar()));
        QCOMPARE(storedRaces("Vlucht1"), pcRaces);
        QCOMPARE(pc().recordCount(), pcRaces.size());
    }

    void deletingPcRaces_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("deleted");
        // IDs 1 and 49 are refused with a text, and 50 is the first ID that is deleted.
        QTest::addRow("first preset race") << 1 << false;
        QTest::addRow("ID 49") << 49 << false;
        QTest::addRow("ID 50") << 50 << true;
    }
    void deletingPcRaces()
    {
        QFETCH(int, id);
        QFETCH(bool, deleted);
        {
            // Races up to ID 50 (the preset ones are fewer than 49 and stored as they are).
            Transaction t(D1->db());
            QSqlQuery q(D1->db().sql());
            for (int i = 1; i <= 50; ++i)
                q.exec(QStringLiteral("INSERT OR IGNORE INTO Vlucht1 (ID, VluchtNaam) VALUES (%1, 'R%1')").arg(i));
            t.commit();
            // Refreshing lets the cursor see the rows written through raw SQL.
            pc().refresh();
        }
        QVERIFY(pc().locate(QStringLiteral("ID"), id));
        ScriptedMessages shown;
        QCOMPARE(deletePcRace(pc()), deleted);
        QCOMPARE(storedIds("Vlucht1").contains(id), !deleted);
        QCOMPARE(shown.texts(), deleted ? QStringList{} : QStringList{LangString(169)});
    }

    void aNewUnsavedPcRaceIsDropped()
    {
        const int count = pc().recordCount();
        // A record that was appended and never posted is dropped without any question asked, and
        // the count is unchanged.
        QVERIFY(pc().append());
        ScriptedMessages shown;
        QVERIFY(deletePcRace(pc()));
        QVERIFY(shown.texts().isEmpty());
        QCOMPARE(pc().recordCount(), count);
    }

    void deletingVelmarRaces()
    {
        // An empty Velmar list gives false.
        QVERIFY(!deleteVelmarRace(velmar()));
        addRace(velmar(), QStringLiteral("V1"), QStringLiteral("ONE"));
        addRace(velmar(), QStringLiteral("V2"), QStringLiteral("TWO"));
        velmar().first();
        QVERIFY(deleteVelmarRace(velmar()));
        QCOMPARE(storedRaces("Vlucht2"), QStringList{"V2|TWO|"});
    }

    // ---- a badge at the antenna ------------------------------------------

    void badgeIsReadIntoTheCurrentRace()
    {
        QVERIFY(pc().locate(QStringLiteral("ID"), 2));
        const QString name = pc().text(QStringLiteral("VluchtNaam"));
        // Stray bytes before the device's frame are passed over.
        port->incoming = reply("0123") + bytes({0x00, 0x00}) + reply(QByteArray("BADGE1\0\0", 8));
        // The reply "0123" is the club identity the device answers to 'G'. The badge reply
        // "BADGE1" is padded with zero bytes to 8.
        RecordingAntenna window;
        QByteArray writtenAtShow;
        // The window is shown after the 'G' exchange and before 'S' is written, so only the 'G'
        // frame was written at that moment.
        window.onShow = [&] { writtenAtShow = port->written; };
        ScriptedMessages shown;
        QVERIFY(readBadge(pc(), link));
        QCOMPARE(port->written, frame('G') + frame('S'));
        QCOMPARE(writtenAtShow, frame('G'));
        QCOMPARE(window.shows, 1);
        QCOMPARE(window.hides, 1);
        QVERIFY(shown.texts().isEmpty());
        // The badge lands in the current race, ID 2, in Edit state, with its name untouched and
        // the zero padding gone. Nothing is stored until post.
        QCOMPARE(pc().state(), Cursor::State::Edit);
        QCOMPARE(pc().id(), 2);
        QCOMPARE(pc().text(QStringLiteral("Badge")), QStringLiteral("BADGE1"));
        QCOMPARE(pc().text(QStringLiteral("VluchtNaam")), name);
        QCOMPARE(storedBadge(2), QString()); // not posted
        QVERIFY(pc().post());
        QCOMPARE(storedBadge(2), QStringLiteral("BADGE1"));
    }

    void badgeOnAnEmptyListStartsARace()
    {
        QVERIFY(removeAllPc());
        port->incoming = reply("0123") + reply("12345678");
        ScriptedMessages shown;
        QVERIFY(readBadge(pc(), link));
        // On an empty list the badge starts a new race, so the cursor is in Insert state.
        QCOMPARE(pc().state(), Cursor::State::Insert);
        QCOMPARE(pc().text(QStringLiteral("Badge")), QStringLiteral("12345678"));
    }

    void failedBadgeReadingsLeaveTheRace_data()
    {
        QTest::addColumn<QByteArray>("incoming");
        QTest::addColumn<int>("shows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        // The shows column is 0 when the reading fails before the antenna wait, that is before 'S'
        // is written. It is 1 otherwise.
        QTest::addRow("no device") << QByteArray() << 0 << QStringLiteral("Communication stopped!") << frame('G');
        QByteArray badClub = reply("0123");
        // The club identity's checksum byte is raised by one.
        badClub.back() = char(badClub.back() + 1);
        QTest::addRow("club identity checksum") << badClub << 0 << LangString(37) << frame('G');
        QTest::addRow("Escape at the antenna") << reply("0123") << 1 << QStringLiteral("Communication stopped!")
                                               << frame('G') + frame('S');
        // This answer ends the reading with no text shown.
        QTest::addRow("C at the device") << reply("0123") + bytes({0x1B, 0x42, 0xFF, 0x5C}) << 1 << QString()
                                         << frame('G') + frame('S');
        QTest::addRow("device error") << reply("0123") + bytes({0x1B, 0x42, 34}) << 1 << LangString(36)
                                      << frame('G') + frame('S');
        QByteArray badBadge = reply("ABCDEFGH");
        // The badge reply's checksum byte is lowered by one.
        badBadge.back() = char(badBadge.back() - 1);
        QTest::addRow("badge checksum") << reply("0123") + badBadge << 1 << LangString(37) << frame('G') + frame('S');
    }
    void failedBadgeReadingsLeaveTheRace()
    {
        QFETCH(QByteArray, incoming);
        QFETCH(int, shows);
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        QVERIFY(pc().locate(QStringLiteral("ID"), 2));
        port->incoming = incoming;
        RecordingAntenna window;
        ScriptedMessages messages;
        QVERIFY(!readBadge(pc(), link));
        QCOMPARE(window.shows, shows);
        // Each showing of the antenna window is matched by a hiding.
        QCOMPARE(window.hides, shows);
        QCOMPARE(messages.texts(), text.isEmpty() ? QStringList() : QStringList{text});
        QCOMPARE(port->written, written);
        // Every failure leaves the race in Browse state with an empty badge.
        QCOMPARE(pc().state(), Cursor::State::Browse);
        QCOMPARE(pc().text(QStringLiteral("Badge")), QString());
    }

private:
    bool removeAllPc()
    {
        QSqlQuery q(D1->db().sql());
        // The PC races are deleted through raw SQL, and the cursor is then refreshed. The answer
        // is true only if the cursor really sees an empty list.
        if (!q.exec(QStringLiteral("DELETE FROM Vlucht1")))
            return false;
        pc().refresh();
        return pc().isEmpty();
    }
    QString storedBadge(int id)
    {
        QSqlQuery q(D1->db().sql());
        q.exec(QStringLiteral("SELECT Badge FROM Vlucht1 WHERE ID = %1").arg(id));
        // "missing" marks an ID without a row, which keeps it apart from a stored empty badge.
        return q.next() ? q.value(0).toString() : QStringLiteral("missing");
    }
};

// QTEST_GUILESS_MAIN runs without a GUI application.
QTEST_GUILESS_MAIN(TestBadgeExchange)
#include "tst_badge_exchange.moc"
