// The rules that fill and check records, through the data module's cursors.
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "data/RecordRules.h"

#include <QtTest>

// Each test starts from freshly opened data with software type 0 and an empty message recorder, so
// a type or a refused edit from one test never reaches the next.
class TestRecordRules : public QObject {
    Q_OBJECT

    std::unique_ptr<TempData> data;
    // Records the messages the rules show; tests read it through shown, texts() and clear() to
    // check that a save was refused with exactly one message, or passed with none.
    std::unique_ptr<ScriptedMessages> shown;

    // Stores the TypeSoftware setting through the settings cursor; the linked-ring, collection and
    // new-club tests depend on it being saved before the cursors they use act.
    void setType(int type)
    {
        QVERIFY(D1->TSettings->edit());
        D1->TSettings->setValue(QStringLiteral("TypeSoftware"), type);
        QVERIFY(D1->TSettings->post());
    }

    void addFancier(const QString &name)
    {
        QVERIFY(D1->TSpeler->append());
        D1->TSpeler->setValue(QStringLiteral("Naam"), name);
        QVERIFY(D1->TSpeler->post());
    }

    // elRing defaults to an empty string, and the linkedRing test expects a ring with an empty
    // ELRing to stay out of linkedElRings.
    void addRing(Cursor *rings, const QString &dbRing, const QString &elRing = QString())
    {
        QVERIFY(rings->append());
        rings->setValue(QStringLiteral("DBRing"), dbRing);
        rings->setValue(QStringLiteral("ELRing"), elRing);
        QVERIFY(rings->post());
    }

    // Reads DBRing row by row, so a comparison checks the order the cursor shows and not only
    // which rings exist.
    QStringList rings(Cursor *c)
    {
        QStringList r;
        for (int i = 0; i < c->rowCount(); ++i)
            r << c->valueAt(i, QStringLiteral("DBRing")).toString();
        return r;
    }

private slots:
    void init()
    {
        // The recorder is made before the data is opened, so a message raised while opening is
        // caught too; cleanup releases them in the opposite order.
        shown = std::make_unique<ScriptedMessages>();
        data = std::make_unique<TempData>();
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        setType(0);
    }
    void cleanup()
    {
        data.reset();
        shown.reset();
    }

    // The expected key is a four-digit year followed by the ring. Two digits of 70 or less give
    // 20xx and more give 19xx (70 → 2070, 71 → 1971). No dashes, a non-number, exactly eight
    // characters or an empty ring all give 1970 ("BE-98-12" → "1970BE-98-12").
    void sortKey_data()
    {
        QTest::addColumn<QString>("ring");
        QTest::addColumn<QString>("key");
        QTest::newRow("1998") << "BE-98-1234567" << "1998BE-98-1234567";
        QTest::newRow("2005") << "NL-05-1234567" << "2005NL-05-1234567";
        QTest::newRow("no dashes") << "12345678" << "197012345678";
        QTest::newRow("year not a number") << "BE-9X-1234567" << "1970BE-9X-1234567";
        QTest::newRow("70 is 2070") << "BE-70-0000001" << "2070BE-70-0000001";
        QTest::newRow("71 is 1971") << "BE-71-0000001" << "1971BE-71-0000001";
        QTest::newRow("exactly 8 characters") << "BE-98-12" << "1970BE-98-12";
        QTest::newRow("empty") << "" << "1970";
    }
    void sortKey()
    {
        QFETCH(QString, ring);
        QFETCH(QString, key);
        QCOMPARE(RecordRules::ringSortKey(ring), key);
    }

    // The rows follow the keys 1971, 1998, 2005 and 2070, so BE-70 comes last at row 3 even though
    // it was added first.
    void ringsSortByYearThenNumber()
    {
        addFancier(QStringLiteral("Peeters"));
        for (const char *r : {"BE-70-0000001", "BE-71-0000001", "NL-05-1234567", "BE-98-1234567"})
            addRing(D1->TRingen, QString::fromLatin1(r));
        QCOMPARE(rings(D1->TRingen),
                 (QStringList{"BE-71-0000001", "BE-98-1234567", "NL-05-1234567", "BE-70-0000001"}));
        QCOMPARE(D1->TRingen->valueAt(3, QStringLiteral("ringsort")).toString(), QStringLiteral("2070BE-70-0000001"));
    }

    // Rings are saved through TRingen2 and TRingenInt, not TRingen; TRingen is refreshed so it
    // sees the row saved by the other cursor before its key is read.
    void sortKeyFilledWhicheverCursorSaves()
    {
        addFancier(QStringLiteral("Peeters"));
        addRing(D1->TRingen2, QStringLiteral("BE-98-1234567"));
        addRing(D1->TRingenInt, QStringLiteral("PT-03-1234567"));
        D1->TRingen->refresh();
        QCOMPARE(D1->TRingen->text(QStringLiteral("ringsort")), QStringLiteral("1998BE-98-1234567"));
        QCOMPARE(D1->TRingenInt->text(QStringLiteral("ringsort")), QStringLiteral("2003PT-03-1234567"));
    }

    // The prefilled ring is the previous one without its last two characters: a 13-character
    // "BE-98-1234567" gives "BE-98-12345", "abc" gives "a", and "ab" gives an empty ring.
    void newRingStartsFromThePrevious_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("prefilled");
        QTest::newRow("empty list") << "" << "";
        QTest::newRow("full number") << "BE-98-1234567" << "BE-98-12345";
        QTest::newRow("three characters") << "abc" << "a";
        QTest::newRow("two characters") << "ab" << "";
    }
    void newRingStartsFromThePrevious()
    {
        QFETCH(QString, previous);
        QFETCH(QString, prefilled);
        addFancier(QStringLiteral("Peeters"));
        if (!previous.isEmpty())
            addRing(D1->TRingen, previous);
        QVERIFY(D1->TRingen->insert());
        QCOMPARE(D1->TRingen->text(QStringLiteral("DBRing")), prefilled);
        // The sequence number is only set when the row is saved, so a newly inserted row has none
        // yet.
        QVERIFY(D1->TRingen->value(QStringLiteral("CVolgnr")).isNull());
    }

    // With type 3, the first international ring starts with the colour "----". The next insert
    // copies BLUE from the saved ring, and its number is shortened the same way as for ordinary
    // rings.
    void internationalRingTakesTheColourOfTheRingBefore()
    {
        setType(3);
        addFancier(QStringLiteral("Silva"));
        QVERIFY(D1->TRingenInt->append());
        QCOMPARE(D1->TRingenInt->text(QStringLiteral("Color")), QStringLiteral("----"));
        D1->TRingenInt->setValue(QStringLiteral("DBRing"), QStringLiteral("PT-03-1234567"));
        D1->TRingenInt->setValue(QStringLiteral("Color"), QStringLiteral("BLUE"));
        QVERIFY(D1->TRingenInt->post());
        QVERIFY(D1->TRingenInt->insert());
        QCOMPARE(D1->TRingenInt->text(QStringLiteral("Color")), QStringLiteral("BLUE"));
        QCOMPARE(D1->TRingenInt->text(QStringLiteral("DBRing")), QStringLiteral("PT-03-12345"));
    }

    // The fancier is still being appended when a ring is appended. The test expects the fancier to
    // be saved first, so TSpeler is back in Browse with a positive id, and the ring to carry that
    // id.
    void ringForANewFancierSavesTheFancierFirst()
    {
        QVERIFY(D1->TSpeler->append());
        D1->TSpeler->setValue(QStringLiteral("Naam"), QStringLiteral("Nieuw"));
        QVERIFY(D1->TRingen->append());
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse);
        const int fancier = D1->TSpeler->id();
        QVERIFY(fancier > 0);
        D1->TRingen->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-20-1000001"));
        QVERIFY(D1->TRingen->post());
        QCOMPARE(D1->TRingen->integer(QStringLiteral("SpelerID")), fancier);
        QCOMPARE(rings(D1->TRingen), QStringList{"BE-20-1000001"});
    }

    // CVolgnr follows the shown order, which is sorted by year. BE-98, added second, is row 0 with
    // number 1.
    void sequenceNumberIsThePositionShown()
    {
        addFancier(QStringLiteral("Peeters"));
        addRing(D1->TRingen, QStringLiteral("BE-99-0000002"));
        addRing(D1->TRingen, QStringLiteral("BE-98-0000001"));
        QCOMPARE(D1->TRingen->valueAt(0, QStringLiteral("CVolgnr")).toInt(), 1);
        QCOMPARE(D1->TRingen->valueAt(1, QStringLiteral("CVolgnr")).toInt(), 2);
        QCOMPARE(D1->TRingen->valueAt(0, QStringLiteral("DBRing")).toString(), QStringLiteral("BE-98-0000001"));
    }

    // On type 0, a ring listed as linked may change its sex but not its number, unless a pair is
    // being deleted. On type 4, changing the number is allowed.
    void linkedRing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("changeNumber");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<bool>("saved");
        QTest::newRow("type 0, sex only") << 0 << false << false << true;
        QTest::newRow("type 0, ring number") << 0 << true << false << false;
        QTest::newRow("type 0, while deleting a pair") << 0 << true << true << true;
        QTest::newRow("type 4, ring number") << 4 << true << false << true;
    }
    void linkedRing()
    {
        QFETCH(int, type);
        QFETCH(bool, changeNumber);
        QFETCH(bool, deleting);
        QFETCH(bool, saved);
        addFancier(QStringLiteral("Peeters"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"));
        addRing(D1->TRingen, QStringLiteral("BE-99-1234567"));
        D1->CollectLinkedElRings();
        QCOMPARE(D1->linkedElRings, QStringList{"0A1B2C3D"});
        setType(type);
        // The flag is set only around this post and cleared right after it, so the following
        // checks see normal behaviour.
        D1->deletingRingPair = deleting;
        QVERIFY(D1->TRingen->locate(QStringLiteral("ELRing"), QStringLiteral("0A1B2C3D")));
        QVERIFY(D1->TRingen->edit());
        D1->TRingen->setValue(QStringLiteral("Geslacht"), true);
        if (changeNumber)
            D1->TRingen->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-97-7654321"));
        // Clearing first leaves only what this post shows, not messages from the setup.
        shown->clear();
        QCOMPARE(D1->TRingen->post(), saved);
        D1->deletingRingPair = false;
        if (saved) {
            QVERIFY(shown->shown.isEmpty());
            return;
        }
        // A refused save shows the linked-ring message once and leaves the cursor in Edit with the
        // typed number; cancel then brings back the stored one.
        QCOMPARE(shown->texts(), QStringList{RecordRules::LinkedRingMessage});
        QCOMPARE(D1->TRingen->state(), Cursor::State::Edit);
        QCOMPARE(D1->TRingen->text(QStringLiteral("DBRing")), QStringLiteral("BE-97-7654321"));
        D1->TRingen->cancel();
        QCOMPARE(D1->TRingen->text(QStringLiteral("DBRing")), QStringLiteral("BE-98-1234567"));
    }

    // The preset "kept" shows that type 4 leaves the list untouched, while type 0 replaces it.
    // After collecting, TRingen is left at eof because the collection walked its rows.
    void collectLinkedRingsOnlyOnType0()
    {
        addFancier(QStringLiteral("Peeters"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("11111111"));
        D1->linkedElRings = {QStringLiteral("kept")};
        setType(4);
        D1->CollectLinkedElRings();
        QCOMPARE(D1->linkedElRings, QStringList{"kept"});
        setType(0);
        D1->CollectLinkedElRings();
        QCOMPARE(D1->linkedElRings, QStringList{"11111111"});
        QVERIFY(D1->TRingen->eof());
    }

    void refusedRingChangeIsNotSavedByTheNextCollection()
    {
        addFancier(QStringLiteral("Peeters"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"));
        D1->CollectLinkedElRings();
        D1->TRingen->first();
        QVERIFY(D1->TRingen->edit());
        D1->TRingen->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-98-1111111"));
        QVERIFY(!D1->TRingen->post());
        // the fancier screen is shown again while the refused change is pending
        D1->CollectLinkedElRings();
        QCOMPARE(D1->linkedElRings, QStringList{"0A1B2C3D"});
        QCOMPARE(D1->TRingen->state(), Cursor::State::Edit);
        Cursor stored(D1->db(), D1->TRingen->table(), QStringLiteral("stored"));
        stored.open();
        QCOMPARE(stored.text(QStringLiteral("DBRing")), QStringLiteral("BE-98-1234567"));
    }

    // A new club gets the pincode 481537. A new fancier then takes the club's LandID and id. On
    // types 1 and 3 its licence starts with ClubID followed by "/"; on types 0 and 5 it is empty.
    void newClubAndFancierDefaults_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("licence");
        QTest::newRow("type 3") << 3 << "0123/";
        QTest::newRow("type 1") << 1 << "0123/";
        QTest::newRow("type 0") << 0 << "";
        QTest::newRow("type 5") << 5 << "";
    }
    void newClubAndFancierDefaults()
    {
        QFETCH(int, type);
        QFETCH(QString, licence);
        setType(type);
        QVERIFY(D1->TMaatschappij->append());
        QCOMPARE(D1->TMaatschappij->text(QStringLiteral("Pincode")), QStringLiteral("481537"));
        D1->TMaatschappij->setValue(QStringLiteral("ClubID"), QStringLiteral("0123"));
        D1->TMaatschappij->setValue(QStringLiteral("LandID"), 7);
        QVERIFY(D1->TMaatschappij->post());
        QVERIFY(D1->TSpeler->append());
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Licentie")), licence);
        QCOMPARE(D1->TSpeler->integer(QStringLiteral("LandID")), 7);
        QCOMPARE(D1->TSpeler->integer(QStringLiteral("MaatschappijID")), D1->TMaatschappij->id());
    }

    // Typed names are stored in upper case, accents included. The code is expected to be the first
    // four characters, or fewer for a short name (PAU), but "toury" is expected to give TOU1
    // rather than TOUR.
    void raceNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("code");
        QTest::newRow("toury") << "toury" << "TOURY" << "TOU1";
        QTest::newRow("sprint") << "SPRINT" << "SPRINT" << "SPRI";
        QTest::newRow("short") << "pau" << "PAU" << "PAU";
        QTest::newRow("accent") << "châteauroux" << "CHÂTEAUROUX" << "CHÂT";
    }
    void raceNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, code);
        // Both race cursors are expected to apply the same rule to the same typed name.
        for (Cursor *badges : {D1->TVlucht1, D1->TVlucht2}) {
            QVERIFY(badges->append());
            badges->setValue(QStringLiteral("VluchtNaam"), typed);
            QVERIFY(badges->post());
            QCOMPARE(badges->text(QStringLiteral("VluchtNaam")), stored);
            QCOMPARE(badges->text(QStringLiteral("CVluchtID")), code);
        }
    }

    // The race list refuses an append: the cursor stays in Browse and the record count does not
    // change.
    void theRaceListIsFixed()
    {
        const int before = D1->TVluchten->recordCount();
        QVERIFY(!D1->TVluchten->append());
        QCOMPARE(D1->TVluchten->state(), Cursor::State::Browse);
        QCOMPARE(D1->TVluchten->recordCount(), before);
    }

    // After a refused save, closing and reopening the data drops the pending edit, and the
    // fancier's rings show only the stored number.
    void refusedSaveThenReopenKeepsTheStoredRecord()
    {
        addFancier(QStringLiteral("Peeters"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"));
        D1->CollectLinkedElRings();
        D1->TRingen->first();
        QVERIFY(D1->TRingen->edit());
        D1->TRingen->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-00-0000000"));
        QVERIFY(!D1->TRingen->post());
        data->close();
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        D1->TSpeler->first();
        QCOMPARE(rings(D1->TRingen), QStringList{"BE-98-1234567"});
    }
};

QTEST_GUILESS_MAIN(TestRecordRules)
#include "tst_recordrules.moc"
