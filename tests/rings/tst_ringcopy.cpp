/*
 * Tests copyRingsToFancier, which copies the current fancier's rings to the fancier whose id it is
 * given and returns whether the copy went through. Each test gets a fresh database from init and
 * adds fanciers and rings through the fixtures; the fancier added last is current and acts as the
 * source. The tests then read the stored rows back per fancier with storedRings. National types
 * copy through D1->TRingen and type 5 through D1->TRingenInt. The other tests show the copy is all
 * or nothing when it is refused, when the store fails, when the file is locked, or when a pending
 * edit cannot be saved.
 */
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "common/TestStore.h"
#include "data/RecordRules.h"
#include "rings/RingCopy.h"
#include "rings/RingFixtures.h"

#include <QSqlQuery>
#include <QTest>

#include <stdexcept>

using namespace fixtures;

namespace {
// Records the messages shown; a run that keeps showing them is a loop that
// would never end, so it is broken off.
class CountedMessages final : public MessageService {
public:
    // Installs itself as the message service and restores the previous one when destroyed, so it
    // must live on the stack inside a single test.
    CountedMessages() { previous_ = setMessageService(this); }
    ~CountedMessages() override { setMessageService(previous_); }
    QStringList texts;

    void showMessage(const QString &text) override { record(text); }
    // Every box is answered Ok, whatever buttons it offers; an input box is answered as cancelled.
    Answer messageBox(const QString &text, const QString &, Buttons, BoxKind) override
    {
        record(text);
        return Answer::Ok;
    }
    std::optional<QString> inputBox(const QString &, const QString &) override { return std::nullopt; }
    void showError(const QString &text) override { record(text); }
    void showBusy(const QString &) override {}
    void hideBusy() override {}

private:
    void record(const QString &text)
    {
        texts << text;
        // The eleventh message throws, which breaks out of the code under test instead of letting
        // a message loop run forever.
        if (texts.size() > 10)
            throw std::runtime_error("the same message again and again");
    }
    MessageService *previous_ = nullptr;
};
} // namespace

class TestRingCopy : public QObject {
    Q_OBJECT
    TempData *data = nullptr;

private slots:
    void init()
    {
        data = new TempData;
        // Each test starts on a freshly opened database; any result other than Ready fails the
        // test before it runs.
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
    }
    void cleanup()
    {
        delete data;
        data = nullptr;
    }

    // Types 0, 1 and 4 all copy through the national ring table.
    void national_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("type 0") << 0;
        QTest::newRow("type 1") << 1;
        QTest::newRow("type 4") << 4;
    }
    // Three rings copied to a fancier with two give him five; the first
    // keeps his three; the chips travel along; the sort keys are filled.
    void national()
    {
        QFETCH(int, type);
        setSoftwareType(type);
        // The target is added first, with two rings. JANSSENS, added last, stays current and is
        // the source.
        const int to = addFancier(QStringLiteral("PEETERS"));
        addRing(D1->TRingen, QStringLiteral("BE-05-0000001"));
        addRing(D1->TRingen, QStringLiteral("BE-05-0000002"));
        const int from = addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"), true);
        addRing(D1->TRingen, QStringLiteral("NL-01-7654321"), QStringLiteral("11111111"), false);
        addRing(D1->TRingen, QStringLiteral("BE-99-0000009"), QString(), true);
        QCOMPARE(D1->TSpeler->id(), from);

        // Copied in the order the list shows: by year of birth.
        QCOMPARE(shownRings(D1->TRingen), (QStringList{"BE-98-1234567", "BE-99-0000009", "NL-01-7654321"}));
        QVERIFY(copyRingsToFancier(to));
        // The target's own two rings come first, then the three copies in shown order. mid(2)
        // skips his own two when the chip and Geslacht columns are compared.
        QCOMPARE(storedRings(to), (QStringList{"BE-05-0000001", "BE-05-0000002", "BE-98-1234567",
                                                "BE-99-0000009", "NL-01-7654321"}));
        QCOMPARE(storedRings(to, false, QStringLiteral("ELRing")).mid(2),
                 (QStringList{"0A1B2C3D", "", "11111111"}));
        QCOMPARE(storedRings(to, false, QStringLiteral("Geslacht")).mid(2), (QStringList{"1", "1", "0"}));
        // Each copied row must carry the sort key that RecordRules::ringSortKey computes for its
        // ring, checked row by row.
        const QStringList keys = storedRings(to, false, QStringLiteral("ringsort"));
        const QStringList rings = storedRings(to);
        for (int i = 0; i < rings.size(); ++i)
            QCOMPARE(keys.at(i), RecordRules::ringSortKey(rings.at(i)));
        QCOMPARE(storedRings(from).size(), 3);
        // For these types nothing is written to the international table.
        QVERIFY(storedRings(to, true).isEmpty());
        // The shown list stands at its end.
        QVERIFY(D1->TRingen->eof());
    }

    // Type 5 copies into the international table, with the colours.
    void international()
    {
        // Type 5 copies the Color and chip columns too. The two rings arrive with 000000001 first,
        // and the colour and chip lists are checked in that same order.
        setSoftwareType(5);
        const int to = addFancier(QStringLiteral("PEETERS"));
        const int from = addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingenInt, QStringLiteral("TW-2005-123456789"), QStringLiteral("AAAAAAAA"), true,
                QStringLiteral("BLUE"));
        addRing(D1->TRingenInt, QStringLiteral("TW-2005-000000001"), QString(), false, QStringLiteral("RED"));
        QVERIFY(copyRingsToFancier(to));
        QCOMPARE(storedRings(to, true), (QStringList{"TW-2005-000000001", "TW-2005-123456789"}));
        QCOMPARE(storedRings(to, true, QStringLiteral("Color")), (QStringList{"RED", "BLUE"}));
        QCOMPARE(storedRings(to, true, QStringLiteral("ELRing")), (QStringList{"", "AAAAAAAA"}));
        QCOMPARE(storedRings(from, true).size(), 2);
        QVERIFY(storedRings(to).isEmpty());
    }

    // A copy onto the fancier himself would only double his list.
    void toHimselfIsRefused()
    {
        // JANSSENS is current, so copying to his own id is refused with message 1301 and no row is
        // added.
        setSoftwareType(0);
        const int jan = addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"));
        addRing(D1->TRingen, QStringLiteral("BE-98-7654321"));
        ScriptedMessages shown;
        QVERIFY(!copyRingsToFancier(jan));
        QCOMPARE(shown.texts(), QStringList{LangString(1301)});
        QCOMPARE(storedRings(jan).size(), 2);
        QCOMPARE(D1->TRingen->recordCount(), 2);
    }

    void noRingsCopiesNothing()
    {
        // The current fancier has no rings; the copy still reports success and writes nothing.
        setSoftwareType(0);
        const int to = addFancier(QStringLiteral("PEETERS"));
        addFancier(QStringLiteral("JANSSENS"));
        QVERIFY(copyRingsToFancier(to));
        QVERIFY(storedRings(to).isEmpty());
    }

    // A pending edit of the fancier shown is saved before the copy.
    void pendingRingEditIsCopied()
    {
        setSoftwareType(0);
        const int to = addFancier(QStringLiteral("PEETERS"));
        addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"));
        // The edit is left unposted. The copy saves it first, so the changed number is what
        // arrives.
        QVERIFY(D1->TRingen->edit());
        D1->TRingen->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-98-7777777"));
        QVERIFY(copyRingsToFancier(to));
        QCOMPARE(storedRings(to), QStringList{QStringLiteral("BE-98-7777777")});
    }

    // A failure of the store copies nothing.
    void failureCopiesNothing()
    {
        setSoftwareType(0);
        const int to = addFancier(QStringLiteral("PEETERS"));
        addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-0000001"));
        addRing(D1->TRingen, QStringLiteral("BE-98-0000002"));
        // Refuses only the insert of the second ring for the target, with 'disk full'. The first
        // insert had already gone in, yet nothing is stored, so the copy is undone as a whole: one
        // message shown, and TRingen2 is left out of edit.
        TestStore::refuseWrites(D1->db(), QStringLiteral("refuse"), QStringLiteral("INSERT"), QStringLiteral("ringen"),
                                QStringLiteral("disk full"),
                                QStringLiteral("NEW.\"DBRing\" = 'BE-98-0000002' AND NEW.\"SpelerID\" = %1").arg(to));
        ScriptedMessages shown;
        QVERIFY(!copyRingsToFancier(to));
        QCOMPARE(shown.shown.size(), 1);
        QVERIFY(storedRings(to).isEmpty());
        QVERIFY(!D1->TRingen2->isEditing());
    }

    // Another program holds the database locked past the wait: the copy
    // fails, the errors reach the error box and the program goes on; once
    // the lock is gone the rings are read again as stored.
    void lockedDatabaseIsReportedNotFatal()
    {
        // The locked-out reader relies on a file lock, which only SQLite has.
        if (TestStore::onServer())
            QSKIP("A lock on the SQLite file; a server's readers are never locked out.");
        setSoftwareType(0);
        const int to = addFancier(QStringLiteral("PEETERS"));
        const int from = addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-0000001"));
        // With no busy wait, the lock is met at once instead of after a timeout.
        QSqlQuery(D1->db().sql()).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        ScriptedMessages shown;
        const QString locker = QStringLiteral("other-program");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), locker);
            other.setDatabaseName(data->databaseFile());
            QVERIFY(other.open());
            QSqlQuery lock(other);
            // An exclusive transaction on a second connection keeps the main connection from
            // reading or writing until the ROLLBACK.
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(!copyRingsToFancier(to));
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(locker);
        // Every box shown is an error box, and the last one names the lock; the program carries
        // on.
        QVERIFY(!shown.shown.isEmpty());
        for (const auto &box : std::as_const(shown.shown))
            QCOMPARE(box.kind, ScriptedMessages::Shown::Error);
        QVERIFY(shown.lastText().contains(QStringLiteral("locked")));
        QVERIFY(storedRings(to).isEmpty());
        // With the lock gone, refreshing and locating the source again shows his ring read back as
        // stored.
        D1->TMaatschappij->refresh();
        QVERIFY(D1->TSpeler->locate(QStringLiteral("ID"), from));
        QCOMPARE(shownRings(D1->TRingen), QStringList{QStringLiteral("BE-98-0000001")});
    }

    // A pending ring edit that its save rule refuses stops the copy: nothing
    // is copied, the rule speaks once and the user's edit is still there.
    void refusedPendingRingEditStopsTheCopy()
    {
        setSoftwareType(0);
        const int to = addFancier(QStringLiteral("PEETERS"));
        addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"));
        addRing(D1->TRingen, QStringLiteral("BE-98-7654321"));
        // After CollectLinkedElRings, changing the number of the ring that carries a chip is
        // refused by its save rule with LinkedRingMessage.
        D1->CollectLinkedElRings();
        QVERIFY(D1->TRingen->locate(QStringLiteral("DBRing"), QStringLiteral("BE-98-1234567")));
        QVERIFY(D1->TRingen->edit());
        D1->TRingen->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-98-1111111"));
        // CountedMessages breaks off the run if the refusal keeps repeating. Exactly one message
        // is expected, and the unsaved value stays in the edit.
        CountedMessages shown;
        QVERIFY(!copyRingsToFancier(to));
        QCOMPARE(shown.texts, QStringList{RecordRules::LinkedRingMessage});
        QVERIFY(storedRings(to).isEmpty());
        QVERIFY(D1->TRingen->isEditing());
        QCOMPARE(D1->TRingen->text(QStringLiteral("DBRing")), QStringLiteral("BE-98-1111111"));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRingCopy)
#include "tst_ringcopy.moc"
