// A change of software type that hides a ring list still holding rings says
// how many rings are kept but not shown; other changes say nothing.
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "app/RingListNotice.h"
#include "base/Strings.h"

#include <QtTest>

namespace {
// Fills a ring table with `count` rings of one fancier, outside the cursors.
void addRings(Database &db, const QString &table, int count)
{
    // The recursive query's anchor is SELECT 1, so a count of zero would still insert one row;
    // zero therefore returns before the query.
    if (count == 0)
        return;
    // %1 is the table and %2 the count; with count 3 it inserts rows numbered 1 to 3 for SpelerID
    // 1, each ring number ending in its row number.
    db.execStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                    "INSERT INTO \"%1\" (SpelerID, Volgnr, DBRing) SELECT 1, i, 'BE-98-' || i FROM n")
                         .arg(table)
                         .arg(count));
}
} // namespace

class TestRingListNotice : public QObject {
    Q_OBJECT
    TempData data;
    // Records what tellOfHiddenRings shows; emptied before each test.
    ScriptedMessages messages;

    // The database of the opened temporary data, shared by every test here.
    Database &db() { return data.d1().db(); }

private slots:
    // Every test needs the temporary data ready.
    void initTestCase() { QCOMPARE(data.open(), TD1::OpenResult::Ready); }
    // Both ring tables are emptied so each row starts from only the rings it adds.
    void init()
    {
        db().execStatement(QStringLiteral("DELETE FROM ringen"));
        db().execStatement(QStringLiteral("DELETE FROM ringenint"));
        messages.clear();
    }

    void counts()
    {
        addRings(db(), QStringLiteral("ringen"), 7);
        addRings(db(), QStringLiteral("ringenint"), 3);
        // false counts the ringen table, true the ringenint table.
        QCOMPARE(ringListCount(db(), false), 7);
        QCOMPARE(ringListCount(db(), true), 3);
    }

    void notice_data()
    {
        QTest::addColumn<int>("national");
        QTest::addColumn<int>("international");
        QTest::addColumn<int>("oldType");
        QTest::addColumn<int>("newType");
        QTest::addColumn<QString>("text"); // empty: nothing said
        const QString toInternational = QStringLiteral("This software type shows the international ring list. ");
        const QString toNational = QStringLiteral("This software type shows the national ring list. ");
        // Type 5 shows the international list, so the 1234 national rings are hidden and written
        // with digit groups as 1,234.
        QTest::newRow("0 to 5, many national rings")
            << 1234 << 0 << 0 << 5 << toInternational + "The 1,234 rings of the national list are kept but not shown.";
        // One ring takes the singular "ring".
        QTest::newRow("4 to 3, one national ring")
            << 1 << 0 << 4 << 3 << toInternational + "The 1 ring of the national list is kept but not shown.";
        QTest::newRow("6 to 2, international rings")
            << 0 << 12 << 6 << 2 << toNational + "The 12 rings of the international list are kept but not shown.";
        // An oldType of -1, nothing chosen yet, acts like a type that shows the national list.
        QTest::newRow("none chosen to 5, national rings")
            << 40 << 0 << -1 << 5 << toInternational + "The 40 rings of the national list are kept but not shown.";
        // Nothing is hidden that holds rings, so nothing is said.
        QTest::newRow("0 to 5, no rings") << 0 << 0 << 0 << 5 << QString();
        // The hidden national list is empty, so nothing is said, however many international rings
        // there are.
        QTest::newRow("0 to 5, only international rings") << 0 << 9 << 0 << 5 << QString();
        // Both types show the same list, so nothing is said even with rings in both tables.
        QTest::newRow("0 to 1, national rings") << 25 << 25 << 0 << 1 << QString();
        QTest::newRow("3 to 6, international rings") << 25 << 25 << 3 << 6 << QString();
        QTest::newRow("5 to 5") << 25 << 25 << 5 << 5 << QString();
        QTest::newRow("none chosen to 0") << 25 << 25 << -1 << 0 << QString();
    }
    // Checks the notice text itself, then that tellOfHiddenRings shows exactly that text as one
    // plain message, or nothing when the text is empty.
    void notice()
    {
        QFETCH(int, national);
        QFETCH(int, international);
        QFETCH(int, oldType);
        QFETCH(int, newType);
        QFETCH(QString, text);
        addRings(db(), QStringLiteral("ringen"), national);
        addRings(db(), QStringLiteral("ringenint"), international);
        // value_or(QString()) turns "no notice" into an empty string, the data's way of saying
        // nothing is said.
        QCOMPARE(hiddenRingsNotice(db(), oldType, newType).value_or(QString()), text);

        tellOfHiddenRings(db(), oldType, newType);
        QCOMPARE(messages.texts(), text.isEmpty() ? QStringList() : QStringList{text});
        QVERIFY(messages.shown.isEmpty() || messages.shown.first().kind == ScriptedMessages::Shown::Plain);
    }

    // In the user's language, with its own digit groups.
    void noticeInTheChosenLanguage_data()
    {
        // The language's string base: 3000 for French, 6000 for Hungarian.
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("text");
        // The expected number comes from QLocale for that language, so the digit grouping is not
        // written into the test by hand.
        QTest::newRow("French") << 3000
                                << QString::fromUtf8("Ce type de logiciel affiche la liste des bagues internationales. Les %1 "
                                                     "bagues de la liste nationale sont conservées mais ne sont pas affichées.")
                                       .arg(QLocale(QLocale::French).toString(1234));
        QTest::newRow("Hungarian") << 6000
                                   << QString::fromUtf8("Ez a szoftvertípus a nemzetközi gyűrűlistát mutatja. A nemzeti lista "
                                                        "%1 gyűrűje megmarad, de nem látható.")
                                          .arg(QLocale(QLocale::Hungarian).toString(1234));
    }
    void noticeInTheChosenLanguage()
    {
        QFETCH(int, base);
        QFETCH(QString, text);
        addRings(db(), QStringLiteral("ringen"), 1234);
        addRings(db(), QStringLiteral("ringenint"), 0);
        setLanguageBase(base);
        const QString notice = hiddenRingsNotice(db(), 0, 5).value_or(QString());
        // English is restored before the comparison, so a failing check does not leave later tests
        // in another language.
        setLanguageBase(englishBase);
        QCOMPARE(notice, text);
        // Proves the English digit grouping was not used.
        QVERIFY(!notice.contains(QLatin1String("1,234")));
    }

    // Last: it removes the international ring table.
    void missingTableHidesNothing()
    {
        // Both table objects on ringenint are closed first, so nothing still uses the table when
        // it is dropped.
        data.d1().TRingenInt->close();
        data.d1().TRingenInt2->close();
        db().execStatement(QStringLiteral("DROP TABLE ringenint"));
        // A missing table counts as zero rings.
        QCOMPARE(ringListCount(db(), true), 0);
        // Going from 5 to 0 would hide the international list, yet with the table gone nothing is
        // said.
        tellOfHiddenRings(db(), 5, 0);
        QVERIFY(messages.texts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRingListNotice)
#include "tst_ring_list_notice.moc"
