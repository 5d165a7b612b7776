// The club number and PIN code to and from the device over a scripted
// port: the frames byte for byte, the pause between them, the refusals and
// their order, and what a read leaves in the club record.
#include "ClubFixture.h"
#include "common/ScriptedMessages.h"
#include "link/ScriptedDevice.h"
#include "base/Strings.h"
#include "club/ClubExchange.h"
#include "link/Communicatie.h"

#include <QtTest>

using namespace ClubFixture;
using namespace ScriptedDevice;

// The private fixture supplies the scripted port, the link and startScripted/stopScripted used by
// every case below.
class TestClubExchange : public QObject, private ScriptedDevice::Fixture {
    Q_OBJECT

    WriteClock written;

    // Every exchange call in this test acts on the current record of this cursor.
    Cursor &club() { return *D1->TMaatschappij; }

private slots:
    void init()
    {
        // When startScripted records a failure, init stops here. The failure is then reported
        // instead of a watch being set up.
        startScripted([] { return LinkSettings{0, 0}; });
        if (QTest::currentTestFailed())
            return;
        // Records a time for each written byte, so a test can measure the pause between two
        // frames.
        written.watch(*port);
        // Each case starts on the first club, the one a fresh database holds.
        club().first();
    }
    void cleanup() { stopScripted(); }

    void sendsClubNumberThenPincode()
    {
        setClub(QStringLiteral("0123"), QStringLiteral("654321"));
        // One accepted reply for each of the two frames. The isEmpty check below proves that both
        // replies were consumed.
        port->incoming = Accepted + Accepted;
        ScriptedMessages shown;
        QVERIFY(ClubExchange::sendClubData(club(), *D1->TMaatschappij2, link));

        // The club number frame is spelled out in bytes, while the PIN frame comes from frame().
        // The size of the club frame also marks where the PIN frame starts in written.times.
        const QByteArray clubFrame = bytes({0x1B, 0x41, 0x46, 0x30, 0x31, 0x32, 0x33, 0x68});
        QCOMPARE(port->written, clubFrame + frame('H', "654321"));
        QCOMPARE(shown.texts(), QStringList{LangString(77)});
        QVERIFY(port->incoming.isEmpty());
        // The PIN code frame starts at least 100 ms after the club number's checksum.
        const qint64 gap = written.times.at(clubFrame.size()) - written.times.at(clubFrame.size() - 1);
        QVERIFY2(gap >= 100, qPrintable(QString::number(gap)));
    }

    void pendingEditIsSavedBeforeSending()
    {
        setClub(QStringLiteral("0123"), QStringLiteral("654321"));
        // Leaves an unposted change in the club record. sendClubData must post it before building
        // the frame.
        QVERIFY(club().edit());
        club().setValue(QStringLiteral("ClubID"), QStringLiteral("0777"));
        port->incoming = Accepted + Accepted;
        ScriptedMessages shown;
        QVERIFY(ClubExchange::sendClubData(club(), *D1->TMaatschappij2, link));
        // Back in Browse state, and the file already holds 0777. The send has posted the edit.
        QCOMPARE(club().state(), Cursor::State::Browse);
        QCOMPARE(stored("Maatschappij", "ClubID", club().id()).toString(), QStringLiteral("0777"));
        // The frame carries the edited number, not the 0123 posted earlier.
        QVERIFY(port->written.startsWith(frame('F', "0777")));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("otherClubId"); // empty: no second club
        QTest::addColumn<QString>("clubId");
        QTest::addColumn<QString>("pincode");
        QTest::addColumn<int>("text");
        // An otherClubId equal to clubId makes two clubs share one number, which is refused with
        // text 75.
        QTest::addRow("club number of another club") << "0123" << "0123" << "654321" << 75;
        QTest::addRow("three characters") << "" << "012" << "654321" << 75;
        QTest::addRow("two characters") << "" << "01" << "654321" << 75;
        QTest::addRow("empty club number") << "" << "" << "654321" << 75;
        QTest::addRow("9999") << "" << "9999" << "654321" << 75;
        // Characters the line cannot carry would reach the device as "????".
        QTest::addRow("full-width digits") << "" << QString::fromUtf8("\uFF10\uFF11\uFF12\uFF13") << "654321" << 75;
        QTest::addRow("full-width PIN code") << "" << "0123" << QString::fromUtf8("65432\uFF11") << 76;
        QTest::addRow("PIN code of five") << "" << "0123" << "65432" << 76;
        QTest::addRow("empty PIN code") << "" << "0123" << "" << 76;
        QTest::addRow("default PIN code") << "" << "0123" << "481537" << 76;
        // Both the club number and the PIN code are wrong, and text 75 is expected. The club
        // number is therefore checked before the PIN code.
        QTest::addRow("both faults: club number first") << "" << "99" << "481537" << 75;
        QTest::addRow("9999 and default PIN code") << "" << "9999" << "481537" << 75;
        // A duplicate number together with a short PIN code still yields 75, the club number
        // refusal.
        QTest::addRow("duplicate and short PIN code") << "0123" << "0123" << "12" << 75;
        // A second club with a different number does not block the send. Only the PIN code
        // refusal, 76, remains.
        QTest::addRow("another club, another number") << "0124" << "0123" << "481537" << 76;
    }
    void refusals()
    {
        QFETCH(QString, otherClubId);
        QFETCH(QString, clubId);
        QFETCH(QString, pincode);
        QFETCH(int, text);
        if (!otherClubId.isEmpty())
            QVERIFY(addClub(QStringLiteral("Other"), otherClubId, QStringLiteral("111111")) > 0);
        // addClub leaves the cursor on the club it added, so the test moves back to the first club
        // before editing it.
        club().first();
        setClub(clubId, pincode);
        port->incoming = Accepted + Accepted;
        ScriptedMessages shown;
        // refusal returns the text number without sending anything. sendClubData then shows that
        // same text and returns false.
        QCOMPARE(ClubExchange::refusal(club(), *D1->TMaatschappij2), text);
        QVERIFY(!ClubExchange::sendClubData(club(), *D1->TMaatschappij2, link));
        QCOMPARE(shown.texts(), QStringList{LangString(text)});
        QCOMPARE(shown.shown.at(0).kind, ScriptedMessages::Shown::Plain);
        // The port was never opened and nothing was written, so a refusal is decided before the
        // link is used.
        QVERIFY(port->openedNames.isEmpty());
        QVERIFY(port->written.isEmpty());
    }

    // Two clubs with one number: neither may be sent; a number of its own is fine.
    void duplicateRefusedFromEitherClub()
    {
        setClub(QStringLiteral("0123"), QStringLiteral("654321"));
        const int first = club().id();
        // The second club copies the first one's number, so both clubs now hold 0123.
        const int second = addClub(QStringLiteral("Second"), QStringLiteral("0123"), QStringLiteral("222222"));
        for (int id : {first, second}) {
            QVERIFY(club().locate(QStringLiteral("ID"), id));
            QCOMPARE(ClubExchange::refusal(club(), *D1->TMaatschappij2), 75);
        }
        // After the loop the cursor stands on the second club, so this change applies to it alone.
        QVERIFY(club().edit());
        club().setValue(QStringLiteral("ClubID"), QStringLiteral("0124"));
        QVERIFY(club().post());
        for (int id : {first, second}) {
            QVERIFY(club().locate(QStringLiteral("ID"), id));
            // A refusal of 0 means the club may be sent. Both clubs pass once their numbers
            // differ.
            QCOMPARE(ClubExchange::refusal(club(), *D1->TMaatschappij2), 0);
        }
    }

    void newClubCannotBeSent()
    {
        // An inserted, unposted record takes a PIN code as the next line shows. The send is still
        // refused, with the PIN code text 76, while the club number 0456 passes.
        QVERIFY(club().insert());
        club().setValue(QStringLiteral("ClubID"), QStringLiteral("0456"));
        QCOMPARE(club().text(QStringLiteral("Pincode")), QStringLiteral("481537"));
        ScriptedMessages shown;
        QVERIFY(!ClubExchange::sendClubData(club(), *D1->TMaatschappij2, link));
        QCOMPARE(shown.texts(), QStringList{LangString(76)});
        QVERIFY(port->written.isEmpty());
    }

    void failedClubNumberSendsNoPincode_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("text");
        // Each failed reply to the club number frame maps to its own text. The Accepted after it
        // stays unread, because no PIN frame is sent.
        QTest::addRow("refused") << bytes({0x1B, 0x42, 0x20, 0x7D}) << 33;
        QTest::addRow("bad checksum") << bytes({0x1B, 0x42, 0x00, 0x5E}) << 37;
        QTest::addRow("no record") << bytes({0x1B, 0x42, 0x05, 0x62}) << 1303;
    }
    void failedClubNumberSendsNoPincode()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, text);
        setClub(QStringLiteral("0123"), QStringLiteral("654321"));
        port->incoming = reply + Accepted;
        ScriptedMessages shown;
        QVERIFY(!ClubExchange::sendClubData(club(), *D1->TMaatschappij2, link));
        // Only the club number frame reaches the port.
        QCOMPARE(port->written, frame('F', "0123"));
        QCOMPARE(shown.texts(), QStringList{LangString(text)});
    }

    void failedPincodeShowsNoDataSent()
    {
        setClub(QStringLiteral("0123"), QStringLiteral("654321"));
        // The PIN frame's reply fails, and the test expects text 37, the same text as the
        // bad-checksum row above.
        port->incoming = Accepted + bytes({0x1B, 0x42, 0x00, 0x00});
        ScriptedMessages shown;
        QVERIFY(!ClubExchange::sendClubData(club(), *D1->TMaatschappij2, link));
        QCOMPARE(port->written, frame('F', "0123") + frame('H', "654321"));
        QCOMPARE(shown.texts(), QStringList{LangString(37)});
    }

    void readClubNumber_data()
    {
        QTest::addColumn<QByteArray>("held");
        QTest::addColumn<QString>("clubId");
        QTest::addRow("four characters") << QByteArray("0123") << "0123";
        // The held bytes are cut at the first zero byte. In the last row, "1\0" "23" is split so
        // the escape is not read as octal \023, and the text stops at "1".
        QTest::addRow("two characters and zero bytes") << QByteArray("42\0\0", 4) << "42";
        QTest::addRow("nothing held") << QByteArray(4, '\0') << "";
        QTest::addRow("a zero byte inside") << QByteArray("1\0" "23", 4) << "1";
    }
    void readClubNumber()
    {
        QFETCH(QByteArray, held);
        QFETCH(QString, clubId);
        setClub(QStringLiteral("0555"), QStringLiteral("654321"));
        port->incoming = reply(held);
        ScriptedMessages shown;
        QVERIFY(ClubExchange::readClubNumber(club(), link));
        // The read request frame is fixed, whatever the club holds.
        QCOMPARE(port->written, bytes({0x1B, 0x41, 0x47, 0xA3}));
        QCOMPARE(club().text(QStringLiteral("ClubID")), clubId);
        QCOMPARE(shown.texts(), QStringList{LangString(78)});
        // Still in edit state: only the screen's OK stores it.
        QCOMPARE(club().state(), Cursor::State::Edit);
        // The read value sits only in the cursor. The file keeps 0555 until post.
        QCOMPARE(stored("Maatschappij", "ClubID", club().id()).toString(), QStringLiteral("0555"));
        QVERIFY(club().post());
        QCOMPARE(stored("Maatschappij", "ClubID", club().id()).toString(), clubId);
    }

    // The device's answer to G, written out byte by byte (status 0, the
    // four bytes, their checksum), read by the program.
    void specimenReply()
    {
        setClub(QStringLiteral("0555"), QStringLiteral("654321"));
        port->incoming = bytes({0x1B, 0x42, 0x00, 0x30, 0x31, 0x32, 0x33, 0x23});
        ScriptedMessages shown;
        QVERIFY(ClubExchange::readClubNumber(club(), link));
        QCOMPARE(club().text(QStringLiteral("ClubID")), QStringLiteral("0123"));
        // The whole specimen reply was consumed, including its checksum byte.
        QVERIFY(port->incoming.isEmpty());
    }

    void cancelAfterReadKeepsClubNumber()
    {
        setClub(QStringLiteral("0555"), QStringLiteral("654321"));
        port->incoming = bytes({0x1B, 0x42, 0x00, 0x30, 0x31, 0x32, 0x33, 0x23});
        ScriptedMessages shown;
        QVERIFY(ClubExchange::readClubNumber(club(), link));
        // Cancel drops the value that was read, because readClubNumber left the record in Edit
        // state without posting it.
        club().cancel();
        QCOMPARE(club().text(QStringLiteral("ClubID")), QStringLiteral("0555"));
        QCOMPARE(stored("Maatschappij", "ClubID", club().id()).toString(), QStringLiteral("0555"));
    }

    void failedReadLeavesClubNumber_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("text");
        QTest::addRow("bad checksum") << bytes({0x1B, 0x42, 0x00, 0x30, 0x31, 0x32, 0x33, 0x24}) << 37;
        // The short reply leaves the read waiting for bytes that never come. SimulatedEscape ends
        // that wait.
        QTest::addRow("short reply") << bytes({0x1B, 0x42, 0x00, 0x30, 0x31}) << 37;
        QTest::addRow("refused") << bytes({0x1B, 0x42, 0x21, 0x7E}) << 35;
    }
    void failedReadLeavesClubNumber()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, text);
        setClub(QStringLiteral("0555"), QStringLiteral("654321"));
        port->incoming = reply;
        SimulatedEscape escape(3); // a wait for bytes that never come ends by Escape
        ScriptedMessages shown;
        QVERIFY(!ClubExchange::readClubNumber(club(), link));
        // A failed read leaves the record in Browse state with the old number, unlike a successful
        // read, which leaves it in Edit state.
        QCOMPARE(club().state(), Cursor::State::Browse);
        QCOMPARE(club().text(QStringLiteral("ClubID")), QStringLiteral("0555"));
        QCOMPARE(shown.texts(), QStringList{LangString(text)});
    }

    void countryChoiceCancelled()
    {
        const double before = club().number(QStringLiteral("LandID"));
        D1->TLanden->last();
        const int chosen = D1->TLanden->id();
        // The last country must differ from the club's country, or the cancel check below would
        // prove nothing.
        QVERIFY(chosen != int(before));
        // takeCountry puts the chosen country into the club record, and cancel then restores both
        // the cursor and the file.
        QVERIFY(ClubExchange::takeCountry(club(), *D1->TLanden));
        QCOMPARE(club().integer(QStringLiteral("LandID")), chosen);
        club().cancel();
        QCOMPARE(club().number(QStringLiteral("LandID")), before);
        QCOMPARE(stored("Maatschappij", "LandID", club().id()).toDouble(), before);
    }

    void defaultClub()
    {
        const int first = club().id();
        const int second = addClub(QStringLiteral("Second"), QStringLiteral("0002"), QStringLiteral("222222"));
        // The cursor stands on the second club, from addClub, so its ID is stored in the settings
        // as the default.
        QVERIFY(ClubExchange::makeDefaultClub(*D1->TSettings, club()));
        QCOMPARE(stored("settings", "HuidigLokaal", D1->TSettings->id()).toInt(), second);
        QVERIFY(club().locate(QStringLiteral("ID"), first));
        // returnToDefaultClub moves the cursor from the first club back to the stored ID.
        QVERIFY(ClubExchange::returnToDefaultClub(*D1->TSettings, club()));
        QCOMPARE(club().id(), second);
    }

    void deletedDefaultClubLeavesCursor()
    {
        const int first = club().id();
        addClub(QStringLiteral("Second"), QStringLiteral("0002"), QStringLiteral("222222"));
        QVERIFY(ClubExchange::makeDefaultClub(*D1->TSettings, club()));
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        // This deletes the current club, the second one, which was just made the default.
        QVERIFY(ClubExchange::deleteClub(club()));
        QVERIFY(club().locate(QStringLiteral("ID"), first));
        // When the default club no longer exists, the call returns false and the cursor stays on
        // the club it was on.
        QVERIFY(!ClubExchange::returnToDefaultClub(*D1->TSettings, club()));
        QCOMPARE(club().id(), first);
    }

    void deleteAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("clubsAfter");
        QTest::addRow("yes") << int(Answer::Yes) << 1;
        QTest::addRow("no") << int(Answer::No) << 2;
    }
    void deleteAsks()
    {
        QFETCH(int, answer);
        QFETCH(int, clubsAfter);
        addClub(QStringLiteral("Second"), QStringLiteral("0002"), QStringLiteral("222222"));
        ScriptedMessages shown;
        shown.answer(Answer(answer));
        // The club being deleted is the one addClub left current, "0002 Second", as the expected
        // question text shows.
        ClubExchange::deleteClub(club());
        QCOMPARE(shown.shown.size(), 1);
        // It names the club to go, and Enter answers No.
        QCOMPARE(shown.shown.at(0).text, LangString(62) + QStringLiteral("\n0002 Second"));
        QCOMPARE(shown.shown.at(0).caption, LangString(63));
        QCOMPARE(shown.shown.at(0).buttons, Buttons::YesNo);
        QCOMPARE(shown.shown.at(0).defaultButton, std::optional<Answer>(Answer::No));
        // Yes removes one of the two clubs. No keeps both.
        QCOMPARE(rows("Maatschappij"), clubsAfter);
    }
};

QTEST_GUILESS_MAIN(TestClubExchange)
#include "tst_club_exchange.moc"
