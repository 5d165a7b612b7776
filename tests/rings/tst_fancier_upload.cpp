// The fancier upload over a scripted port: both families byte for byte
// with each software type's variant, the refusals that send nothing, and a
// device that fails in the middle.
#include "RingFixtures.h"
#include "common/ScriptedMessages.h"
#include "link/ScriptedDevice.h"
#include "base/Strings.h"
#include "link/Communicatie.h"
#include "rings/FancierTransfer.h"
#include "rings/FancierUpload.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace fixtures;
using namespace ScriptedDevice;

namespace {
// The presence check answers with 4 bytes; the wake-word device answers the
// wake word and then its acknowledgement with checksum.
QByteArray escClubNumber() { return reply("0123"); }
// The wake-word device's acceptance, used once per frame: the 'V', 'L' and 'R' frames each need
// one.
const QByteArray WakeAccepted = QByteArrayLiteral("OO\x4F");

// Same field widths as the download test's record, here with the values that setUp gives the
// fancier.
QByteArray fancierL(const QByteArray &licence)
{
    return padded(licence, 9) + padded("JANSSENS", 21) + padded("KERKSTRAAT 1", 26) + padded("2000", 7) + padded("ANTWERPEN", 21)
        + padded("4512", 9) + padded("3312", 9);
}
// Two-byte position with the high byte first. It also carries the entry count in the 'R' frame.
QByteArray position(int p) { return bytes({p >> 8, p & 0xFF}); }
// Payload of the 'V' frame for the fixture's race table: 96 zero bytes.
QByteArray raceList96() { return QByteArray(96, '\0'); }
} // namespace

class TestFancierUpload : public QObject, private ScriptedDevice::Fixture {
    Q_OBJECT

    int spelerId = 0;

    void setUp(int type, const QString &licence)
    {
        setSoftwareType(type);
        spelerId = addFancier(QStringLiteral("JANSSENS"), licence);
        QVERIFY(spelerId > 0);
        Cursor *s = D1->TSpeler;
        QVERIFY(s->edit());
        s->setValue(QStringLiteral("Adres"), QStringLiteral("KERKSTRAAT 1"));
        s->setValue(QStringLiteral("Postcode"), QStringLiteral("2000"));
        s->setValue(QStringLiteral("Gemeente"), QStringLiteral("ANTWERPEN"));
        s->setValue(QStringLiteral("Coordx"), QStringLiteral("4512"));
        s->setValue(QStringLiteral("Coordy"), QStringLiteral("3312"));
        // Left in edit state: the upload saves it first.
    }
    Cursor *rings() { return &FancierTransfer::rings(D1->softwareType()); }

private slots:
    void init()
    {
        startScripted([] { return LinkSettings{D1->softwareType(), 0}; });
        // If the port did not start, the slot has already failed, so seeding the trailer is
        // skipped.
        if (QTest::currentTestFailed())
            return;
        // A fixed seed makes the trailer predictable: the first value after seed 12345 is 3B C5
        // 00, which the expected 'R' frames end with.
        FancierTransfer::seedTrailer(12345);
    }
    void cleanup() { stopScripted(); }

    void ringByRingBytes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("licence");
        QTest::addColumn<QStringList>("ring");   // DBRing, ELRing, hen ("1")
        QTest::addColumn<QByteArray>("licenceSent");
        QTest::addColumn<QByteArray>("ringSent"); // after the position
        // The licence "123456/72" goes out as "12345672". The ring goes out as chip code, ring
        // number, then 'V' for a hen or a space otherwise.
        QTest::addRow("type 0") << 0 << "123456/72" << QStringList{"BE-98-1234567", "0A1B2C3D", "1"}
                                << QByteArray("12345672") << QByteArray("0A1B2C3DBE-98-1234567V");
        QTest::addRow("type 0, licence without slash") << 0 << "12345672" << QStringList{"BE-98-1234567", "0A1B2C3D", "0"}
                                << QByteArray("12345672") << QByteArray("0A1B2C3DBE-98-1234567 ");
        // Type 4 stores "UAE98-1234567" but sends "UAE-98-1234567", a dash after the third
        // character for 14 bytes, the reverse of the download's dropped byte.
        QTest::addRow("type 4") << 4 << "AB123456" << QStringList{"UAE98-1234567", "0A1B2C3D", "0"}
                                << QByteArray("AB123456") << QByteArray("0A1B2C3DUAE-98-1234567 ");
        // Type 5 sends its international list in the national layout: a
        // ring number of 13 characters, a chip ring of any length.
        QTest::addRow("type 5") << 5 << "123456/72" << QStringList{"NL-05-1234567", "ABC123", "1"}
                                << QByteArray("12345672") << (QByteArray("ABC123") + '\0' + '\0' + "NL-05-1234567V");
    }
    void ringByRingBytes()
    {
        QFETCH(int, type);
        QFETCH(QString, licence);
        QFETCH(QStringList, ring);
        QFETCH(QByteArray, licenceSent);
        QFETCH(QByteArray, ringSent);
        setUp(type, licence);
        // Sent by year and number (type 4's form has no year: both sort as 1970).
        addRing(rings(), type == 4 ? QStringLiteral("BEL97-7654321") : QStringLiteral("BE-97-7654321"),
                QStringLiteral("00000001"), false);
        addRing(rings(), ring[0], ring[1], ring[2] == QLatin1String("1"));
        // The club-number answer acknowledges 'G'; the four acceptances answer 'A', the two 'O'
        // rings and the closing 'Q'.
        port->incoming = escClubNumber() + Accepted + Accepted + Accepted + Accepted;
        ScriptedMessages shown;
        QVERIFY(FancierUpload::upload(link));

        const QByteArray firstRing = type == 4 ? QByteArray("00000001BEL-97-7654321 ") : QByteArray("00000001BE-97-7654321 ");
        // Frames built with the fixture's frame(): presence check 'G', fancier record 'A', one 'O'
        // per ring with its position, then 'Q'.
        const QByteArray expected = frame('G') + frame('A', janssensRecord(licenceSent))
            + frame('O', position(0) + firstRing) + frame('O', position(1) + ringSent) + frame('Q');
        // Compared as hex, so a mismatch prints readable bytes.
        QCOMPARE(port->written.toHex(' '), expected.toHex(' '));
        QCOMPARE(shown.texts(), QStringList{LangString(77)});
        QVERIFY(!shown.busyVisible);
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse); // the pending edit was saved
        // The busy window names the fancier and counts the rings.
        QVERIFY(shown.busyTexts.contains(LangString(144) + "1 : " + (type == 4 ? "BEL97-7654321" : "BE-97-7654321")
                                         + LangString(145) + "\nJANSSENS - " + licence));
        // Progress starts at 0 of 2 and ends at 2 of 2.
        QVERIFY(shown.busyProgress.contains(qMakePair(0, 2)));
        QVERIFY(shown.busyProgress.contains(qMakePair(2, 2)));
    }

    void listBytes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("licence");
        QTest::addColumn<QByteArray>("licenceSent");
        QTest::addColumn<QByteArray>("entries");
        const QByteArray national = QByteArray("BE98") + "000" + "1234567" + 'V' + bytes({0x0A, 0x1B, 0x2C, 0x3D, 0x00});
        QTest::addRow("type 1, club code licence") << 1 << "0123/4567" << QByteArray("01234567") << national;
        QTest::addRow("type 2, licence with check digits") << 2 << "123456/72" << QByteArray("12345672") << national;
        // The second entry's 16-character number fills its field exactly, with chip code FFFFFFFE.
        const QByteArray international = QByteArray("NL") + '\0' + "05" + padded("1234567", 16) + ' ' + padded("BLUE", 4)
            + bytes({0x00, 0x12, 0xAB, 0xFF, 0x00})
            + QByteArray("NL") + '\0' + "05" + padded("7654321ABCDEFGHI", 16) + 'V' + padded("RED", 4)
            + bytes({0xFF, 0xFF, 0xFF, 0xFE, 0x00});
        QTest::addRow("type 3") << 3 << "0123/4567" << QByteArray("01234567") << international;
        QTest::addRow("type 6, licence as entered") << 6 << "0123/456" << QByteArray("0123/456") << international;
    }
    void listBytes()
    {
        QFETCH(int, type);
        QFETCH(QString, licence);
        QFETCH(QByteArray, licenceSent);
        QFETCH(QByteArray, entries);
        setUp(type, licence);
        // The international types 3 and 6 get two rings with colours; the national types get one.
        if (type == 3 || type == 6) {
            addRing(rings(), QStringLiteral("NL-05-1234567"), QStringLiteral("0012ABFF"), false, QStringLiteral("BLUE"));
            addRing(rings(), QStringLiteral("NL-05-7654321ABCDEFGHI"), QStringLiteral("FFFFFFFE"), true, QStringLiteral("RED"));
        } else {
            addRing(rings(), QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"), true);
        }
        port->incoming = WakeAccepted + WakeAccepted + WakeAccepted;
        ScriptedMessages shown;
        QVERIFY(FancierUpload::upload(link));

        const int count = (type == 3 || type == 6) ? 2 : 1;
        // The race list goes first, then the fancier, then the rings: an entry count, the entries
        // and the 3-byte trailer drawn from the seeded generator.
        const QByteArray expected = wakeFrame('V', raceList96()) + wakeFrame('L', fancierL(licenceSent))
            + wakeFrame('R', position(count) + entries + bytes({0x3B, 0xC5, 0x00}));
        QCOMPARE(port->written.toHex(' '), expected.toHex(' '));
        QCOMPARE(shown.texts(), QStringList{LangString(77)});
        QVERIFY(!shown.busyVisible);
        QVERIFY(shown.busyProgress.contains(qMakePair(count, count)));
    }

    void aFancierWithoutRings_data()
    {
        QTest::addColumn<int>("type");
        QTest::addRow("ring by ring") << 0;
        QTest::addRow("list") << 1;
    }
    void aFancierWithoutRings()
    {
        QFETCH(int, type);
        setUp(type, QStringLiteral("123456/72"));
        // Ring by ring needs only 'A' and 'Q' acknowledged after the club number; the list still
        // needs all three frames.
        port->incoming = type == 0 ? escClubNumber() + Accepted + Accepted : WakeAccepted + WakeAccepted + WakeAccepted;
        ScriptedMessages shown;
        QVERIFY(FancierUpload::upload(link));
        const QByteArray expected = type == 0
            ? frame('G') + frame('A', janssensRecord("12345672")) + frame('Q')
            : wakeFrame('V', raceList96()) + wakeFrame('L', fancierL("12345672"))
                + wakeFrame('R', position(0) + bytes({0x3B, 0xC5, 0x00}));
        QCOMPARE(port->written.toHex(' '), expected.toHex(' '));
    }

    void refusalsSendNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("licence");
        QTest::addColumn<QStringList>("ringsAndChips");
        QTest::addColumn<QString>("message");
        const QString exists = LangString(199) + " - ";
        // The refusal names the row, the ring number and the chip.
        const auto notCorrect = [](const QString &ring, const QString &chip) {
            // The refusal's text is filled with row 1, the ring number and the chip code.
            return LangString(200) + " - " + LangString(1203).arg(1).arg(ring, chip);
        };
        // Both rows belong to the same fancier, so the second is refused as a duplicate even
        // though its chip code differs.
        QTest::addRow("duplicate ring") << 0 << "123456/72"
            << QStringList{"BE-98-1234567", "0A1B2C3D", "BE-98-1234567", "0A1B2C3E"} << exists + "BE-98-1234567";
        QTest::addRow("short chip ring") << 0 << "123456/72" << QStringList{"BE-98-1234567", "0A1B2C"} << notCorrect("BE-98-1234567", "0A1B2C");
        QTest::addRow("short chip ring, list") << 3 << "0123/4567" << QStringList{"NL-05-1234567", "0A1B"} << notCorrect("NL-05-1234567", "0A1B");
        QTest::addRow("ring number of 12 characters") << 0 << "123456/72" << QStringList{"BE-98-123456", "0A1B2C3D"}
                                                      << notCorrect("BE-98-123456", "0A1B2C3D");
        QTest::addRow("type 4 form on type 0") << 0 << "123456/72" << QStringList{"UAE98-1234567", "0A1B2C3D"}
                                               << notCorrect("UAE98-1234567", "0A1B2C3D");
        QTest::addRow("type 4, dash missing") << 4 << "AB123456" << QStringList{"UAE-981234567", "0A1B2C3D"}
                                              << notCorrect("UAE-981234567", "0A1B2C3D");
        QTest::addRow("type 5, ring number longer than its record") << 5 << "123456/72"
            << QStringList{"DV-03-0123456789ABCDEF", "0A1B2C3D"} << notCorrect("DV-03-0123456789ABCDEF", "0A1B2C3D");
        QTest::addRow("international, year not digits") << 6 << "0123/456" << QStringList{"NL-0X-1234567", "0A1B2C3D"}
                                                        << notCorrect("NL-0X-1234567", "0A1B2C3D");
        // The licence's last two digits do not match its first six, so the upload refuses it.
        QTest::addRow("wrong check digits") << 0 << "123456/73" << QStringList{} << LangString(142);
        QTest::addRow("letters in the licence") << 5 << "12A456/72" << QStringList{} << LangString(142);
        QTest::addRow("type 4 licence of 7") << 4 << "AB12345" << QStringList{} << LangString(142);
        QTest::addRow("list licence of 7 digits") << 1 << "0123/456" << QStringList{} << LangString(142);
        QTest::addRow("type 6 licence of 9") << 6 << "0123/4567" << QStringList{} << LangString(142);
    }
    void refusalsSendNothing()
    {
        QFETCH(int, type);
        QFETCH(QString, licence);
        QFETCH(QStringList, ringsAndChips);
        QFETCH(QString, message);
        setUp(type, licence);
        // Values are taken in pairs, ring then chip; an empty list adds no rings.
        for (int i = 0; i + 1 < ringsAndChips.size(); i += 2)
            addRing(rings(), ringsAndChips[i], ringsAndChips[i + 1]);
        ScriptedMessages shown;
        QVERIFY(!FancierUpload::upload(link));
        QCOMPARE(shown.texts(), QStringList{message});
        // Nothing written and the port never opened: every check runs before the link is used.
        QVERIFY(port->written.isEmpty());
        QVERIFY(port->openedNames.isEmpty());
    }

    // A ring list that failed to read (another program held the database)
    // is read again before it is sent: never a part of the rings as if it
    // were all of them.
    void aListThatFailedToReadIsReadAgain()
    {
        setUp(0, QStringLiteral("123456/72"));
        QVERIFY(D1->TSpeler->post());
        addRing(rings(), QStringLiteral("BE-97-7654321"), QStringLiteral("00000001"), false);
        addRing(rings(), QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"), true);
        rings()->setIndexName(QStringLiteral("OpRingSort"));
        // With no busy timeout, the refresh fails at once under the other connection's lock
        // instead of waiting.
        QSqlQuery(D1->db().sql()).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        const QString locker = QStringLiteral("other-program");
        {
            ScriptedMessages quiet;
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), locker);
            other.setDatabaseName(data->databaseFile());
            QVERIFY(other.open());
            QSqlQuery lock(other);
            // A second connection takes an exclusive lock, so the ring cursor's refresh below
            // fails.
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            try {
                // The refresh throws when it cannot read; the exception is swallowed so that the
                // cursor is left in its failed-read state.
                rings()->refresh();
            } catch (const StoreError &) {
            }
            // The lock is released before the upload, so the re-read can succeed.
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(locker);
        QVERIFY(rings()->readFailed());
        port->incoming = escClubNumber() + Accepted + Accepted + Accepted + Accepted;
        ScriptedMessages shown;
        QVERIFY(FancierUpload::upload(link));
        // Both rings were sent, counted as two 'O' frames. A partial list would send fewer.
        QCOMPARE(port->written.count(QByteArray("\x1b" "AO")), 2);
        QCOMPARE(shown.texts(), QStringList{LangString(77)});
    }

    void theSameRingAtAnotherFancierIsAllowed()
    {
        setUp(0, QStringLiteral("123456/72"));
        addRing(rings(), QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"));
        const int other = addFancier(QStringLiteral("PEETERS"), QStringLiteral("12348100"));
        addRing(rings(), QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"));
        QVERIFY(D1->TSpeler->locate(QStringLiteral("ID"), other));
        // Only the other fancier's one ring is sent: acknowledgements for 'A', 'O' and 'Q'.
        port->incoming = escClubNumber() + Accepted + Accepted + Accepted;
        ScriptedMessages shown;
        // The duplicate check covers only the fancier being sent, so the same ring held by another
        // fancier passes.
        QVERIFY(FancierUpload::upload(link));
    }

    void aLicenceAnotherFancierHasIsRefused()
    {
        setUp(0, QStringLiteral("123456/72"));
        addFancier(QStringLiteral("PEETERS"), QStringLiteral("123456/72"));
        ScriptedMessages shown;
        // The licence already belongs to another fancier, so it is refused with the licence
        // message before anything is sent.
        QVERIFY(!FancierUpload::upload(link));
        QCOMPARE(shown.texts(), QStringList{LangString(142)});
        QVERIFY(port->written.isEmpty());
    }

    void aRaceListOf95SendsNothing()
    {
        setUp(1, QStringLiteral("0123/4567"));
        D1->TVluchten->last();
        // Removing the last race leaves one fewer than the list frame's 96 bytes need, and the
        // upload refuses before writing anything.
        QVERIFY(D1->TVluchten->remove());
        ScriptedMessages shown;
        QVERIFY(!FancierUpload::upload(link));
        QCOMPARE(shown.texts(), QStringList{LangString(152)});
        QVERIFY(port->written.isEmpty());
    }

    void aDeviceErrorAtTheSecondRingEndsTheUpload_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addRow("no answer from the unit") << 34 << LangString(36);
        // The unit took the first ring only: the user is told.
        QTest::addRow("no more records") << 5 << LangString(1300);
    }
    void aDeviceErrorAtTheSecondRingEndsTheUpload()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        setUp(0, QStringLiteral("123456/72"));
        addRing(rings(), QStringLiteral("BE-97-7654321"), QStringLiteral("00000001"));
        addRing(rings(), QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"));
        addRing(rings(), QStringLiteral("BE-99-1234567"), QStringLiteral("0A1B2C3E"));
        // 'A' and the first ring are accepted; the second ring is answered with the status under
        // test.
        port->incoming = escClubNumber() + Accepted + Accepted + bytes({0x1B, 0x42, status});
        ScriptedMessages shown;
        QVERIFY(!FancierUpload::upload(link));
        QCOMPARE(shown.texts(), QStringList{message});
        QVERIFY(!shown.busyVisible);
        // Nothing after the refused ring: no third ring, no closing command.
        QVERIFY(port->written.endsWith(frame('O', position(1) + "0A1B2C3DBE-98-1234567 ")));
    }

    void theTrailerFollowsTheGenerator()
    {
        FancierTransfer::seedTrailer(12345);
        // Each call advances the generator, so two calls give two different trailers.
        QCOMPARE(FancierTransfer::nextTrailer(), bytes({0x3B, 0xC5, 0x00}));
        QCOMPARE(FancierTransfer::nextTrailer(), bytes({0x61, 0xA4, 0x00}));
        FancierTransfer::seedTrailer(0);
        QCOMPARE(FancierTransfer::nextTrailer(), bytes({0x00, 0x00, 0x00})); // seed 1: bits 16 to 30 are 0
    }

    void anInternationalEntryWithoutAChipCodeSendsFFFFFFFF()
    {
        // The list's own checks want 8 characters; an entry of a ring
        // without its chip ring still has a chip code.
        setSoftwareType(3);
        addFancier(QStringLiteral("JANSSENS"), QStringLiteral("0123/4567"));
        // A 6-character chip code fails the list's 8-character rule.
        addRing(rings(), QStringLiteral("NL-05-1234567"), QStringLiteral("0012AB"), true, QStringLiteral("RED"));
        rings()->first();
        QCOMPARE(FancierUpload::ringEntry(*rings(), 3),
                 QByteArray("NL") + '\0' + "05" + padded("1234567", 16) + 'V' + padded("RED", 4) + bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00}));
    }

    void chipCodes_data()
    {
        QTest::addColumn<QString>("elRing");
        QTest::addColumn<QByteArray>("sent");
        // Each pair of hexadecimal characters becomes one byte.
        QTest::addRow("digits and letters") << "0A1B2C3D" << bytes({0x0A, 0x1B, 0x2C, 0x3D});
        QTest::addRow("all F") << "FFFFFFFF" << bytes({0xFF, 0xFF, 0xFF, 0xFF});
        // Any other character counts its code minus 55: "G" is 16.
        QTest::addRow("beyond F") << "G0000000" << bytes({0x00, 0x00, 0x00, 0x00});
    }
    void chipCodes()
    {
        QFETCH(QString, elRing);
        QFETCH(QByteArray, sent);
        QCOMPARE(FancierTransfer::chipBytes(elRing), sent);
    }
};

QTEST_MAIN(TestFancierUpload)
#include "tst_fancier_upload.moc"
