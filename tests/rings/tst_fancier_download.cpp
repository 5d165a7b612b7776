// The fancier download over a scripted port: both families, every field
// conversion, the question, and the rings left exactly as they were when
// anything goes wrong before the whole list is in.
#include "RingFixtures.h"
#include "common/ScriptedMessages.h"
#include "link/ScriptedDevice.h"
#include "base/Strings.h"
#include "link/Communicatie.h"
#include "rings/FancierDownload.h"
#include "rings/FancierTransfer.h"

#include "common/TestStore.h"

#include <QSqlQuery>
#include <QtTest>

using namespace fixtures;
using namespace ScriptedDevice;

namespace {
// Status frame that closes the ring-by-ring listing. The download takes it as the normal end of
// the list, so it is appended after the last ring reply in each successful script.
const QByteArray EndOfList = bytes({0x1B, 0x42, 0x05});
// The same status framing with another status byte. aFailureLeavesTheRingsAsTheyWere expects
// LangString(36) when it comes in place of the third ring.
const QByteArray NoAnswerFromSlave = bytes({0x1B, 0x42, 34});

// Fancier record of the list family, each field space-padded to a fixed width: licence 9, name 21,
// address 26, postcode 7, town 21 and the two coordinates 9 each, 102 bytes in all.
QByteArray recordL(const QByteArray &licence)
{
    return padded(licence, 9) + padded("PEETERS", 21) + padded("DORP 2", 26) + padded("3000", 7) + padded("LEUVEN", 21)
        + padded("1", 9) + padded("2", 9);
}
// Two-byte count with the high byte first; for example, count(258) gives 0x01 0x02. The download
// also sends it as the ring index in its 'P' requests.
QByteArray count(int n) { return bytes({n >> 8, n & 0xFF}); }
} // namespace

// Each slot runs against a scripted port that init starts and cleanup stops. port->incoming is
// what the device will answer, and port->written collects what the download sent.
class TestFancierDownload : public QObject, private ScriptedDevice::Fixture {
    Q_OBJECT

    int spelerId = 0;

    // The ring table the transfer code uses for the current software type. international()
    // compares it with the international table so that storedRings reads the matching table.
    Cursor *rings() { return &FancierTransfer::rings(D1->softwareType()); }
    bool international() { return rings() == D1->TRingenInt; }
    // Values of one column over the current fancier's stored rings, DBRing unless another column
    // is named.
    QStringList stored(const QString &column = QStringLiteral("DBRing"))
    {
        return storedRings(spelerId, international(), column);
    }

    // Baseline for most slots: a fancier named OLD NAME with licence 999999/99 and two rings. The
    // failure slots expect exactly these two rings back.
    void setUp(int type)
    {
        setSoftwareType(type);
        spelerId = addFancier(QStringLiteral("OLD NAME"), QStringLiteral("999999/99"));
        addRing(rings(), QStringLiteral("BE-90-0000001"), QStringLiteral("11111111"));
        addRing(rings(), QStringLiteral("BE-90-0000002"), QStringLiteral("22222222"));
    }

private slots:
    void init()
    {
        // The lambda reads the software type each time it is called, not when init runs, so the
        // type that setUp sets later is the one it reports.
        startScripted([] { return LinkSettings{D1->softwareType(), 0}; });
    }
    void cleanup() { stopScripted(); }

    void ringByRing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("licenceSent");
        QTest::addColumn<QString>("licence");
        QTest::addColumn<QByteArray>("ringNumberSent");
        QTest::addColumn<QString>("dbRing");
        QTest::addRow("type 0") << 0 << QByteArray("12345672") << "123456/72" << QByteArray("BE-98-1234567") << "BE-98-1234567";
        QTest::addRow("type 5") << 5 << QByteArray("12345672") << "123456/72" << QByteArray("NL-05-1234567") << "NL-05-1234567";
        // Type 4: the 8 licence characters; the ring number's 14 bytes without the 3rd.
        QTest::addRow("type 4") << 4 << QByteArray("AB123456") << "AB123456" << QByteArray("UA-E98-1234567") << "UAE98-1234567";
    }
    void ringByRing()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, licenceSent);
        QFETCH(QString, licence);
        QFETCH(QByteArray, ringNumberSent);
        QFETCH(QString, dbRing);
        setUp(type);
        // The ring number field is 13 bytes, or 14 on type 4, whose device sends one extra byte.
        const int width = type == 4 ? 14 : 13;
        // On type 4 the device puts an extra byte at index 2, which the download drops. For
        // example, "BE-99-7654321" is scripted as "BEx-99-7654321" and stored back as
        // "BE-99-7654321".
        auto sent = [type](const QByteArray &n) { return type == 4 ? n.left(2) + 'x' + n.mid(2) : n; };
        // Script: club number, fancier record, an empty reply, then three ring replies and the
        // end-of-list status. Each ring reply is an 8-character chip code, the padded ring number
        // and a sex byte. The chip code "0000000X" is stored as received.
        port->incoming = reply("0123") + reply(janssensRecord(licenceSent)) + reply()
            + reply("0A1B2C3D" + padded(ringNumberSent, width) + 'V')
            + reply("00000001" + padded(sent("BE-99-7654321"), width) + ' ')
            + reply("0000000X" + padded(sent("BE-99-7654322"), width) + 'X') + EndOfList;
        ScriptedMessages shown;
        // Answers the download's question with Yes, so the transfer goes ahead.
        shown.answer(Answer::Yes);
        QVERIFY(FancierDownload::download(link));

        QCOMPARE(shown.shown.first().text, LangString(147));
        QCOMPARE(shown.shown.first().caption, LangString(148));
        // The question's default button is No, so pressing Enter cancels rather than replacing the
        // rings.
        QCOMPARE(shown.shown.first().defaultButton, std::optional<Answer>(Answer::No)); // Enter erases nothing
        QCOMPARE(shown.lastText(), LangString(78));
        QVERIFY(!shown.busyVisible);
        // Command frame: the two lead bytes, the command letter and its data, followed by an 8-bit
        // sum over all of those bytes.
        auto frame = [](char c, const QByteArray &d = {}) {
            const QByteArray f = bytes({0x1B, 0x41}) + c + d;
            return f + char(sum8(f));
        };
        // One 'P' request per ring index, starting at 0: four requests for three rings. The fourth
        // is answered by the end-of-list status, which stops the loop.
        QCOMPARE(port->written, frame('G') + frame('B') + frame('R') + frame('P', count(0)) + frame('P', count(1))
                                    + frame('P', count(2)) + frame('P', count(3)));
        // Rings come back in the order received. The first is converted per type, so on type 4
        // "UA-E98-1234567" is stored as "UAE98-1234567".
        QCOMPARE(stored(), (QStringList{dbRing, "BE-99-7654321", "BE-99-7654322"}));
        QCOMPARE(stored(QStringLiteral("ELRing")), (QStringList{"0A1B2C3D", "00000001", "0000000X"}));
        // "V" and any other byte but a space: a hen.
        QCOMPARE(stored(QStringLiteral("Geslacht")), (QStringList{"1", "0", "1"}));
        Cursor *s = D1->TSpeler;
        QCOMPARE(s->state(), Cursor::State::Browse); // saved with the rings, nothing left to lose
        // Re-reads the saved row, so the checks below see what reached the database and not values
        // still held in the cursor.
        s->refresh();
        QCOMPARE(s->text(QStringLiteral("Licentie")), licence);
        QCOMPARE(s->text(QStringLiteral("Naam")), QStringLiteral("JANSSENS"));
        QCOMPARE(s->text(QStringLiteral("Adres")), QStringLiteral("KERKSTRAAT 1"));
        QCOMPARE(s->text(QStringLiteral("Postcode")), QStringLiteral("2000"));
        QCOMPARE(s->text(QStringLiteral("Gemeente")), QStringLiteral("ANTWERPEN"));
        QCOMPARE(s->text(QStringLiteral("Coordx")), QStringLiteral("4512"));
        QCOMPARE(s->text(QStringLiteral("Coordy")), QStringLiteral("3312"));
        // The busy text counts the ring, names it, and shows the fancier's name and licence as
        // they were before the download replaced them.
        QVERIFY(shown.busyTexts.contains(LangString(144) + "1 : " + dbRing + LangString(151) + "\nOLD NAME - 999999/99"));
    }

    void aDeviceWithoutRingsLeavesNone()
    {
        setUp(0);
        // A device that lists no rings at all. The empty list replaces the fancier's two rings
        // rather than leaving them.
        port->incoming = reply("0123") + reply(janssensRecord("12345672")) + reply() + EndOfList;
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        QVERIFY(FancierDownload::download(link));
        QCOMPARE(shown.lastText(), LangString(78));
        QVERIFY(stored().isEmpty());
        // The cursor as well as the table ends up empty, so no stale rows stay visible.
        QCOMPARE(rings()->recordCount(), 0);
    }

    // The fancier's fields and his rings are saved in one transaction: a
    // fancier record the database refuses leaves the rings as they were.
    void refusedFancierLeavesTheRings()
    {
        setUp(0);
        // The fixture makes the database refuse updates of the Speler table with the message "disk
        // full", so only the fancier's save fails.
        TestStore::refuseWrites(D1->db(), QStringLiteral("refuse"), QStringLiteral("UPDATE"), QStringLiteral("Speler"),
                                QStringLiteral("disk full"));
        port->incoming = reply("0123") + reply(janssensRecord("12345672")) + reply() + EndOfList;
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        // The rings were read in full, yet the download fails. Old rings, old name, no pending
        // edit and the not-stored message show that nothing was half-applied.
        QVERIFY(!FancierDownload::download(link));
        QCOMPARE(stored(), (QStringList{"BE-90-0000001", "BE-90-0000002"}));
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("OLD NAME"));
        QVERIFY(!D1->TSpeler->isEditing());
        QCOMPARE(shown.lastText(), FancierDownload::notStoredText());
    }

    void lists_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QStringList>("dbRings");
        QTest::addColumn<QStringList>("elRings");
        QTest::addColumn<QStringList>("hens");
        QTest::addColumn<QStringList>("colors");
        QTest::addColumn<QByteArray>("licenceSent");
        QTest::addColumn<QString>("licence");
        // National list entry of 20 bytes: country and year in 4 characters, 3 more bytes, a
        // 7-digit number, the sex byte, 4 chip bytes and a zero. "BE98"+"000"+"1234567" is stored
        // as "BE-98-1234567", and chip bytes 0A 1B 2C 3D as "0A1B2C3D".
        const QByteArray national = QByteArray("BE98") + "000" + "1234567" + 'V' + bytes({0x0A, 0x1B, 0x2C, 0x3D, 0x00})
            + QByteArray("NL05") + "000" + "7654321" + ' ' + bytes({0x00, 0x12, 0xAB, 0xFF, 0x00});
        // On type 1 the 8-digit licence "01234567" is stored with a slash after the fourth digit:
        // "0123/4567".
        QTest::addRow("type 1") << 1 << national << QStringList{"BE-98-1234567", "NL-05-7654321"}
                                << QStringList{"0A1B2C3D", "0012ABFF"} << QStringList{"1", "0"} << QStringList{}
                                << QByteArray("01234567") << "0123/4567";
        // International entry: country of 2, a zero byte, year of 2, number padded to 16, sex
        // byte, colour padded to 4, 4 chip bytes and a zero. The second entry's sex byte 'Q' is
        // not a space, so it counts as a hen.
        const QByteArray international = QByteArray("NL") + '\0' + "05" + padded("1234567", 16) + ' ' + padded("BLUE", 4)
            + bytes({0x00, 0x12, 0xAB, 0xFF, 0x00}) + QByteArray("DV") + '\0' + "03" + padded("0123456789ABCDEF", 16) + 'Q'
            + "GREY" + bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00});
        QTest::addRow("type 3") << 3 << international << QStringList{"NL-05-1234567", "DV-03-0123456789ABCDEF"}
                                << QStringList{"0012ABFF", "FFFFFFFF"} << QStringList{"0", "1"} << QStringList{"BLUE", "GREY"}
                                << QByteArray("01234567") << "0123/4567";
        // Type 6 sends the licence as entered: a "/" it holds is not doubled.
        QTest::addRow("type 6") << 6 << international << QStringList{"NL-05-1234567", "DV-03-0123456789ABCDEF"}
                                << QStringList{"0012ABFF", "FFFFFFFF"} << QStringList{"0", "1"} << QStringList{"BLUE", "GREY"}
                                << QByteArray("0123/456") << "0123/456";
    }
    void lists()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, entries);
        QFETCH(QStringList, dbRings);
        QFETCH(QStringList, elRings);
        QFETCH(QStringList, hens);
        QFETCH(QStringList, colors);
        QFETCH(QByteArray, licenceSent);
        QFETCH(QString, licence);
        setUp(type);
        // The list family's device answers twice: first the fancier record, then a two-byte ring
        // count followed by the entries.
        port->incoming = wakeReply(recordL(licenceSent)) + wakeReply(count(2) + entries);
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        QVERIFY(FancierDownload::download(link));
        QCOMPARE(shown.lastText(), LangString(78));
        // List-family frame: the fixed wake word, then "KWR" and the command letter, followed by
        // an 8-bit sum over those four bytes only.
        auto frame = [](char c) {
            const QByteArray f = QByteArrayLiteral("KWR") + c;
            return QByteArrayLiteral("KWRT") + f + char(sum8(f));
        };
        // Exactly two requests, 'l' for the fancier and 'r' for the ring list; the count in the
        // reply tells the download how many entries to read.
        QCOMPARE(port->written, frame('l') + frame('r'));
        QCOMPARE(stored(), dbRings);
        QCOMPARE(stored(QStringLiteral("ELRing")), elRings);
        QCOMPARE(stored(QStringLiteral("Geslacht")), hens);
        // National types have no colour column, so an empty expected list skips this check.
        if (!colors.isEmpty())
            QCOMPARE(stored(QStringLiteral("Color")), colors);
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Licentie")), licence);
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("PEETERS"));
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Gemeente")), QStringLiteral("LEUVEN"));
        // Progress reaches 2 of 2, one step per entry read.
        QVERIFY(shown.busyProgress.contains(qMakePair(2, 2)));
    }

    void noTalksToNoDevice()
    {
        setUp(0);
        ScriptedMessages shown;
        // Answering No ends the download before the port is opened; nothing is written and the
        // rings and fancier stay as they were.
        shown.answer(Answer::No);
        QVERIFY(!FancierDownload::download(link));
        QCOMPARE(shown.texts(), QStringList{LangString(147)});
        QVERIFY(port->written.isEmpty());
        QVERIFY(port->openedNames.isEmpty());
        QCOMPARE(stored(), (QStringList{"BE-90-0000001", "BE-90-0000002"}));
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse);
    }

    void aNewFancierIsSavedBeforeTheQuestion()
    {
        setSoftwareType(0);
        // A fancier still being appended and not yet saved.
        QVERIFY(D1->TSpeler->append());
        D1->TSpeler->setValue(QStringLiteral("Naam"), QStringLiteral("NEW"));
        ScriptedMessages shown;
        shown.answer(Answer::No);
        const int before = storedFancierCount();
        QVERIFY(!FancierDownload::download(link));
        // The record is saved even though the answer is No, because the save comes before the
        // question.
        QCOMPARE(storedFancierCount(), before + 1);
    }

    // Whatever goes wrong before the list is complete, the club keeps its rings.
    void aFailureLeavesTheRingsAsTheyWere_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<QString>("linkMessage");
        // A valid ring reply, used for the first two rings of each ring-by-ring failure row.
        const QByteArray ring = reply("0A1B2C3D" + padded("BE-98-1234567", 13) + 'V');
        const QByteArray start = reply("0123") + reply(janssensRecord("12345672")) + reply();
        // The third 'P' request gets the error status instead of a ring.
        QTest::addRow("device error at the third ring") << 0 << start + ring + ring + NoAnswerFromSlave << LangString(36);
        QByteArray badSum = reply("0A1B2C3D" + padded("BE-98-1234568", 13) + 'V');
        // Raising the last byte of a valid reply by one breaks its checksum and nothing else.
        badSum[badSum.size() - 1] = char(badSum.back() + 1);
        QTest::addRow("wrong checksum at the third ring") << 0 << start + ring + ring + badSum << LangString(37);
        // Only the first 3 bytes of an empty reply and a partial chip code arrive, and then the
        // script runs dry.
        QTest::addRow("cable pulled at the third ring") << 0 << start + ring + ring + reply().left(3) + "0A1B"
                                                        << LangString(37);
        const QByteArray entry = QByteArray("BE98") + "000" + "1234567" + 'V' + bytes({0x0A, 0x1B, 0x2C, 0x3D, 0x00});
        QByteArray list = wakeReply(recordL("01234567")) + wakeReply(count(3) + entry + entry + entry);
        // The final byte of the whole list reply is raised by one, so the list's checksum no
        // longer matches.
        list[list.size() - 1] = char(list.back() + 1);
        QTest::addRow("list with a wrong checksum") << 1 << list << LangString(37);
        QTest::addRow("list cut in the third ring") << 1
            << wakeReply(recordL("01234567")) + QByteArray("OO") + count(3) + entry + entry + entry.left(5) << LangString(37);
        // "OC" comes in place of the "OO" acceptance, so the device refuses the ring request.
        QTest::addRow("list refused") << 1 << wakeReply(recordL("01234567")) + QByteArray("OC") << LangString(30);
    }
    void aFailureLeavesTheRingsAsTheyWere()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, answers);
        QFETCH(QString, linkMessage);
        setUp(type);
        port->incoming = answers;
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        QVERIFY(!FancierDownload::download(link));
        // Exactly three messages: the question, the link error for that fault, and the unchanged
        // notice.
        QCOMPARE(shown.texts(), (QStringList{LangString(147), linkMessage, FancierDownload::unchangedText()}));
        QVERIFY(!shown.busyVisible);
        QCOMPARE(stored(), (QStringList{"BE-90-0000001", "BE-90-0000002"}));
        // The cursor's visible rows are checked as well as the table, so a refreshed but emptied
        // view would fail here.
        QCOMPARE(shownRings(rings()), (QStringList{"BE-90-0000001", "BE-90-0000002"}));
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse);
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("OLD NAME"));
    }

    void aRefusingDatabaseLeavesTheRingsAsTheyWere()
    {
        setUp(0);
        // Refuses only the insert of the second downloaded ring. The first new ring's insert
        // succeeds, so the check below shows that it was undone as well.
        TestStore::refuseWrites(D1->db(), QStringLiteral("refuse_new_rings"), QStringLiteral("INSERT"),
                                QStringLiteral("ringen"), QStringLiteral("refused"),
                                QStringLiteral("NEW.\"DBRing\" = 'BE-99-7654321'"));
        port->incoming = reply("0123") + reply(janssensRecord("12345672")) + reply()
            + reply("0A1B2C3D" + padded("BE-98-1234567", 13) + 'V')
            + reply("00000001" + padded("BE-99-7654321", 13) + ' ') + EndOfList;
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        QVERIFY(!FancierDownload::download(link));
        // The second message shown is of the error kind, whatever its text.
        QCOMPARE(shown.shown.at(1).kind, ScriptedMessages::Shown::Error);
        QCOMPARE(shown.lastText(), FancierDownload::notStoredText());
        QCOMPARE(stored(), (QStringList{"BE-90-0000001", "BE-90-0000002"}));
        QCOMPARE(shownRings(rings()), (QStringList{"BE-90-0000001", "BE-90-0000002"}));
    }

    void linkedChipRingsAreCollectedAfterwards()
    {
        setUp(0);
        // Cleared first, so anything in the list afterwards comes from the download.
        D1->linkedElRings.clear();
        port->incoming = reply("0123") + reply(janssensRecord("12345672")) + reply()
            + reply("0A1B2C3D" + padded("BE-90-0000001", 13) + 'V') + EndOfList;
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        QVERIFY(FancierDownload::download(link));
        // The chip ring of the downloaded ring is collected once the rings are saved.
        QCOMPARE(D1->linkedElRings, QStringList{"0A1B2C3D"});
    }

    // On type 0 a chip ring once linked keeps its federation ring against
    // the user's edits; rings that come from the unit replace the list whole.
    void aLinkedChipRingComesBackWithAnotherNumber()
    {
        setUp(0);
        D1->CollectLinkedElRings();
        // The existing ring's chip code 11111111 counts as linked before the download.
        QVERIFY(D1->linkedElRings.contains(QStringLiteral("11111111")));
        port->incoming = reply("0123") + reply(janssensRecord("12345672")) + reply()
            + reply("11111111" + padded("BE-91-0000009", 13) + ' ') + EndOfList;
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        QVERIFY(FancierDownload::download(link));
        // No extra message: the linked chip ring does not block or warn, and the device's list
        // replaces both old rings.
        QCOMPARE(shown.texts(), (QStringList{LangString(147), LangString(78)}));
        QCOMPARE(stored(), QStringList{"BE-91-0000009"});
        QCOMPARE(stored(QStringLiteral("ELRing")), QStringList{"11111111"});
    }
};

QTEST_MAIN(TestFancierDownload)
#include "tst_fancier_download.moc"
