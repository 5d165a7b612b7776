// The reading run and the ring search of the fancier screen over a scripted
// device: which rings receive which chip, when the run ends, and that every
// ring read before an end is kept.
#include "AntennaScript.h"
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "link/ScriptedDevice.h"
#include "rings/ReadingRun.h"
#include "rings/RingFind.h"
#include "rings/RingFixtures.h"

#include <QSqlQuery>
#include <QtTest>

using namespace fixtures;
using namespace ScriptedDevice;

namespace {
const QString A = QStringLiteral("0A0A0A0A"), B = QStringLiteral("0B0B0B0B"), C = QStringLiteral("0C0C0C0C"),
              D = QStringLiteral("0D0D0D0D"), E = QStringLiteral("0E0E0E0E");
QByteArray pigeon(const QString &code) { return QByteArray::fromHex(code.toLatin1()); }
} // namespace

class TestReadingRun : public QObject, private ScriptedDevice::Fixture {
    Q_OBJECT

    int fancier = -1;

    Cursor *rings(int type) { return type == 3 || type == 5 || type == 6 ? D1->TRingenInt : D1->TRingen; }

    // A fancier with five rings, BE-98-0000001 to BE-98-0000005, without chips.
    void fiveRings(int type)
    {
        setSoftwareType(type);
        fancier = addFancier(QStringLiteral("PEETERS"), QStringLiteral("123456/72"));
        for (int i = 1; i <= 5; ++i)
            addRing(rings(type), QStringLiteral("BE-98-000000%1").arg(i));
    }
    QStringList chips(int type) const
    {
        return storedRings(fancier, type == 3 || type == 5 || type == 6, QStringLiteral("ELRing"));
    }

private slots:
    void init()
    {
        startScripted();
    }
    void cleanup() { stopScripted(); }

    // Started on the third of five rings: rings 3, 4 and 5 are filled, then
    // new rings are added until the user stops at the device.
    void startedOnTheThirdRing_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("type 1") << 1;
        QTest::newRow("type 2") << 2;
        QTest::newRow("type 3, international") << 3;
        QTest::newRow("type 5, international") << 5;
    }
    void startedOnTheThirdRing()
    {
        QFETCH(int, type);
        fiveRings(type);
        QVERIFY(rings(type)->locate(QStringLiteral("DBRing"), QStringLiteral("BE-98-0000003")));
        AntennaScript device{*port, type};
        device.pigeons = {pigeon(A), pigeon(B), pigeon(C), pigeon(D), pigeon(E), AntennaScript::keyC()};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        int repaints = 0;
        ReadingRun run{link};
        run.repaint = [&] { ++repaints; };
        run.run();
        QCOMPARE(chips(type), (QStringList{QString(), QString(), A, B, C, D, E}));
        // Each new ring starts as the one before it less two characters.
        QCOMPARE(storedRings(fancier, type == 3 || type == 5).mid(5),
                 (QStringList{QStringLiteral("BE-98-00000"), QStringLiteral("BE-98-000")}));
        QCOMPARE(device.readings, 6);
        QCOMPARE(repaints, 5);
        // "C" at an escape device ends the reading with status 0xFF, a time-out.
        QCOMPARE(shown.texts(), QStringList());
        QVERIFY(!rings(type)->isEditing());
    }

    void emptyListOnlyAddsRings()
    {
        setSoftwareType(1);
        fancier = addFancier(QStringLiteral("PEETERS"));
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), pigeon(B), AntennaScript::keyC()};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        ReadingRun{link}.run();
        QCOMPARE(chips(1), (QStringList{A, B}));
        QVERIFY(shown.shown.isEmpty());
    }

    // A chip the fancier already has ends the run; the pair being read keeps
    // what it had and no ring is added.
    void chipAlreadyInTheListEndsTheRun()
    {
        fiveRings(1);
        QVERIFY(D1->TRingen->locate(QStringLiteral("DBRing"), QStringLiteral("BE-98-0000004")));
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), pigeon(A), pigeon(B)};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        ReadingRun{link}.run();
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Ring already exist!")});
        QCOMPARE(chips(1), (QStringList{QString(), QString(), QString(), A, QString()}));
        QCOMPARE(device.readings, 2);
        QVERIFY(!D1->TRingen->isEditing());
        // The list shows the ring that has the chip.
        QCOMPARE(D1->TRingen->text(QStringLiteral("DBRing")), QStringLiteral("BE-98-0000004"));
    }

    // In the append pass the refused chip adds no ring.
    void chipAlreadyInTheListAddsNoRing()
    {
        fiveRings(1);
        D1->TRingen->last();
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), pigeon(B), pigeon(A)};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        ReadingRun{link}.run();
        QCOMPARE(chips(1), (QStringList{QString(), QString(), QString(), QString(), A, B}));
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Ring already exist!")});
        QCOMPARE(D1->TRingen->text(QStringLiteral("ELRing")), A);
    }

    // The rings read before a failure are kept: each one is saved as it is read.
    void deviceErrorKeepsTheRingsRead()
    {
        fiveRings(1);
        D1->TRingen->first();
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), pigeon(B)};
        device.attach();
        // The third reading answers with a wrong checksum.
        const auto answer = port->onWrite;
        port->onWrite = [&](ScriptedPort &p, const QByteArray &b) {
            device.badChecksum = device.readings >= 2;
            answer(p, b);
        };
        device.pigeons << pigeon(C);
        ScriptedMessages shown;
        LateEscape escape;
        ReadingRun{link}.run();
        QCOMPARE(shown.texts(), QStringList{LangString(37)});
        QCOMPARE(chips(1), (QStringList{A, B, QString(), QString(), QString()}));
        QVERIFY(!D1->TRingen->isEditing());
    }

    // The database refuses to save a ring: the error is shown, the run ends,
    // and the rings saved before stay saved.
    void refusedSaveEndsTheRun()
    {
        fiveRings(1);
        D1->TRingen->first();
        QSqlQuery trigger = D1->db().prepare(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON ringen WHEN NEW.ELRing = '%1' "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(B));
        D1->db().exec(trigger);
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), pigeon(B), pigeon(C)};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        ReadingRun{link}.run();
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().kind, ScriptedMessages::Shown::Error);
        QCOMPARE(device.readings, 2);
        QCOMPARE(chips(1), (QStringList{A, QString(), QString(), QString(), QString()}));
    }

    // The Belgian device is sent the licence; an invalid one ends the run
    // before anything is sent.
    void belgianRun()
    {
        fiveRings(0);
        D1->TRingen->last();
        AntennaScript device{*port, 0};
        device.licence = "12345672";
        device.pigeons = {pigeon(A), AntennaScript::keyC()};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        ReadingRun{link}.run();
        QCOMPARE(chips(0), (QStringList{QString(), QString(), QString(), QString(), A}));
        // "C" at the escape device ends the reading with status 0xFF, silently.
        QCOMPARE(shown.texts(), QStringList());
    }

    void belgianRunWithInvalidLicence()
    {
        fiveRings(0);
        QVERIFY(D1->TSpeler->edit());
        D1->TSpeler->setValue(QStringLiteral("Licentie"), QStringLiteral("12345673"));
        QVERIFY(D1->TSpeler->post());
        ScriptedMessages shown;
        ReadingRun{link}.run();
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Licence not correct")});
        QVERIFY(port->written.isEmpty());
        QCOMPARE(chips(0), QStringList(5, QString()));
        QVERIFY(!D1->TRingen->isEditing());
    }

    // A fancier still being entered is saved first; his rings belong to him.
    void newFancierIsSavedFirst()
    {
        setSoftwareType(1);
        QVERIFY(D1->TSpeler->append());
        D1->TSpeler->setValue(QStringLiteral("Naam"), QStringLiteral("NIEUW"));
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), AntennaScript::keyC()};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        ReadingRun{link}.run();
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse);
        QCOMPARE(storedRings(D1->TSpeler->id(), false, QStringLiteral("ELRing")), QStringList{A});
    }

    // "Ask DBRing after reading ring": each chip goes to the ring chosen;
    // Cancel in the choice discards it and the next pigeon is read.
    void askForTheRing()
    {
        fiveRings(1);
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), pigeon(B), pigeon(C), AntennaScript::keyC()};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        QList<int> choices{4, -1, 2}; // the row chosen, -1 for Cancel
        int asked = 0;
        ReadingRun run{link};
        run.askDBRing = true;
        run.chooseRing = [&] {
            ++asked;
            const int row = choices.takeFirst();
            if (row < 0)
                return false;
            D1->TRingen->moveTo(row);
            return true;
        };
        run.run();
        QCOMPARE(asked, 3);
        QCOMPARE(chips(1), (QStringList{QString(), QString(), C, QString(), A}));
        QVERIFY(shown.shown.isEmpty());
        QVERIFY(!D1->TRingen->isEditing());
    }

    // On the international list the choice is not offered.
    void askForTheRingNotOnTheInternationalList()
    {
        fiveRings(3);
        D1->TRingenInt->last();
        AntennaScript device{*port, 3};
        device.pigeons = {pigeon(A), AntennaScript::keyC()};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        ReadingRun run{link};
        run.askDBRing = true;
        run.chooseRing = [] {
            qFatal("asked");
            return false;
        };
        run.run();
        QCOMPARE(chips(3), (QStringList{QString(), QString(), QString(), QString(), A}));
    }

    void askForTheRingAlreadyThere()
    {
        fiveRings(1);
        QVERIFY(D1->TRingen->locate(QStringLiteral("DBRing"), QStringLiteral("BE-98-0000002")));
        QVERIFY(D1->TRingen->edit());
        D1->TRingen->setValue(QStringLiteral("ELRing"), A);
        QVERIFY(D1->TRingen->post());
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), pigeon(B)};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        int asked = 0;
        ReadingRun run{link};
        run.askDBRing = true;
        run.chooseRing = [&] { return ++asked > 0; };
        run.run();
        QCOMPARE(asked, 0);
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Ring already exist!")});
    }

    // ---- the ring search ----

    void findRun()
    {
        fiveRings(1);
        for (int i : {0, 1}) {
            D1->TRingen->moveTo(i);
            QVERIFY(D1->TRingen->edit());
            D1->TRingen->setValue(QStringLiteral("ELRing"), i == 0 ? A : B);
            QVERIFY(D1->TRingen->post());
        }
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), pigeon(E), pigeon(B), pigeon(A), pigeon(C)};
        device.attach();
        ScriptedMessages shown;
        shown.answer(Answer::No);     // A: kept
        shown.answer(Answer::Yes);    // B: deleted
        shown.answer(Answer::Cancel); // A again: the search ends
        LateEscape escape;
        findRings(link);
        QCOMPARE(shown.texts(), (QStringList{QStringLiteral("Delete ring BE-98-0000001"), QStringLiteral("Ring not found"),
                                             QStringLiteral("Delete ring BE-98-0000002"),
                                             QStringLiteral("Delete ring BE-98-0000001")}));
        QCOMPARE(device.readings, 4);
        QCOMPARE(storedRings(fancier), (QStringList{QStringLiteral("BE-98-0000001"), QStringLiteral("BE-98-0000003"),
                                                    QStringLiteral("BE-98-0000004"), QStringLiteral("BE-98-0000005")}));
        QCOMPARE(D1->TRingen->recordCount(), 4);
    }

    void findRunEndsAtTheDevice()
    {
        fiveRings(2);
        AntennaScript device{*port, 2};
        device.pigeons = {pigeon(E), AntennaScript::keyC(), pigeon(A)};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        findRings(link);
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Ring not found")});
        QCOMPARE(device.readings, 2);
    }

    // A pending ring edit is saved before the search, so a ring deleted by
    // it cannot come back with the edit.
    void findRunSavesAPendingEdit()
    {
        fiveRings(1);
        D1->TRingen->first();
        QVERIFY(D1->TRingen->edit());
        D1->TRingen->setValue(QStringLiteral("ELRing"), A);
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), AntennaScript::keyC()};
        device.attach();
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        LateEscape escape;
        findRings(link);
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Delete ring BE-98-0000001")});
        QCOMPARE(storedRings(fancier).size(), 4);
        QVERIFY(!storedRings(fancier).contains(QStringLiteral("BE-98-0000001")));
    }

    // The fancier's own edits are the screen's to save or cancel: the
    // search leaves them pending.
    void findRunLeavesTheFancierEdit()
    {
        fiveRings(1);
        QVERIFY(D1->TSpeler->edit());
        D1->TSpeler->setValue(QStringLiteral("Naam"), QStringLiteral("JANSSENS"));
        AntennaScript device{*port, 1};
        device.pigeons = {AntennaScript::keyC()};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape;
        findRings(link);
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Edit);
        D1->TSpeler->cancel();
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("PEETERS"));
        QSqlQuery q = D1->db().prepare(QStringLiteral("SELECT Naam FROM Speler WHERE ID = ?"));
        q.addBindValue(fancier);
        D1->db().exec(q);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("PEETERS"));
    }
};

QTEST_MAIN(TestReadingRun)
#include "tst_reading_run.moc"
