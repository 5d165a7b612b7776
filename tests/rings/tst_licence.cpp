/*
 * Checks licenceCheck against a table of licence spellings, and checks duplicateLicenceTest
 * against a temporary database holding fanciers in two clubs.
 */
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "rings/Licence.h"
#include "rings/RingFixtures.h"

#include <QTest>

class TestLicence : public QObject {
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<QString>("licence");
        QTest::addColumn<bool>("passes");
        // The last two digits are the first six taken mod 97. Since 123456 = 97 × 1272 + 72, 72
        // passes and 73 fails, with or without a slash before them.
        QTest::newRow("slash, right check digits") << "123456/72" << true;
        QTest::newRow("plain, right check digits") << "12345672" << true;
        QTest::newRow("plain, wrong check digits") << "12345673" << false;
        QTest::newRow("slash, wrong check digits") << "123456/73" << false;
        QTest::newRow("seven characters") << "1234561" << false;
        QTest::newRow("digit in 7th place needs 8 characters") << "1234567/1" << false;
        // 123481 = 97 × 1273 leaves remainder 0, which must be written 00; 97 is not accepted in
        // its place.
        QTest::newRow("remainder 0 needs 00") << "12348100" << true;
        QTest::newRow("remainder 0 with slash") << "123481/00" << true;
        QTest::newRow("remainder 0, check 97") << "12348197" << false;
        // A slash only counts in the seventh place of exactly nine characters; without a slash,
        // exactly eight characters are needed.
        QTest::newRow("slash and only 8 characters") << "123456/7" << false;
        QTest::newRow("slash and 10 characters") << "123456/720" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("club code and slash only") << "0123/" << false;
        QTest::newRow("letter in the base") << "12A456/72" << false;
        QTest::newRow("letter in the check digits") << "123456/7A" << false;
        QTest::newRow("letters only") << "ABCDEFGH" << false;
        QTest::newRow("blank in the base") << " 23456/72" << false;
        QTest::newRow("sign in the check digits") << "123456+7" << false;
        QTest::newRow("slash in the base") << "12/456/72" << false;
        // Leading zeros stay part of the base: 000001 mod 97 is 1, written 01.
        QTest::newRow("small base") << "00000101" << true;
    }
    void check()
    {
        QFETCH(QString, licence);
        QFETCH(bool, passes);
        QCOMPARE(licenceCheck(licence), passes);
    }

    // A licence held by another fancier, in any club, fails; his own does not count.
    void duplicate()
    {
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        const int jan = fixtures::addFancier(QStringLiteral("JANSSENS"), QStringLiteral("12345672"));
        // A second club with a fancier of the same licence.
        QVERIFY(D1->TMaatschappij->append());
        D1->TMaatschappij->setValue(QStringLiteral("Naam1"), QStringLiteral("OTHER CLUB"));
        QVERIFY(D1->TMaatschappij->post());
        // Positions the club cursor on the club just posted, so the next two fanciers are added to
        // it.
        D1->TMaatschappij->last();
        const int piet = fixtures::addFancier(QStringLiteral("PEETERS"), QStringLiteral("12345672"));
        const int karel = fixtures::addFancier(QStringLiteral("KAREL"), QStringLiteral("123456/72"));
        QVERIFY(jan > 0 && piet > 0 && karel > 0);
        // True means no other fancier holds the exact text. Jan and piet share 12345672, so each
        // fails against the other.
        QVERIFY(!duplicateLicenceTest(QStringLiteral("12345672"), jan));
        QVERIFY(!duplicateLicenceTest(QStringLiteral("12345672"), piet));
        // Exact text: the same number spelt with "/" is another licence.
        QVERIFY(duplicateLicenceTest(QStringLiteral("123456/72"), karel));
        QVERIFY(duplicateLicenceTest(QStringLiteral("99999999"), jan));
    }
};

QTEST_GUILESS_MAIN(TestLicence)
#include "tst_licence.moc"
