// The fancier upload and download against loftmate-sim over a
// pseudo-terminal: a round trip for every software type gives back the
// same fancier and rings, and a fault at the third ring leaves the club's
// rings as they were.
#include "RingFixtures.h"
#include "common/ScriptedMessages.h"
#include "link/SimulatedDevice.h"
#include "base/Strings.h"
#include "link/Communicatie.h"
#include "rings/FancierDownload.h"
#include "rings/FancierTransfer.h"
#include "rings/FancierUpload.h"

#include <QtTest>

using namespace fixtures;

namespace {
// The fancier columns compared before the upload and after the download in roundTrip.
const QStringList FancierFields{"Licentie", "Naam", "Adres", "Postcode", "Gemeente", "Coordx", "Coordy"};

// One ring row as added to the table. The colour stays empty for types that use the national
// table.
struct RingPair {
    QString dbRing, elRing, color;
    bool hen;
};

// Valid rings of each type's form; the first ones sort first.
QList<RingPair> ringsFor(int type)
{
    switch (type) {
    case 4:
        return {{"BEL97-7654321", "00000001", {}, false}, {"UAE98-1234567", "0A1B2C3D", {}, true}};
    // Only type 5 accepts a 6-character chip ring; type 0 refuses "0A1B2C" in the upload tests.
    case 5: // a chip ring of 6 characters passes on this type
        return {{"NL-05-1234567", "ABC123", "BLUE", true}, {"NL-06-7654321", "0012ABFF", "RED", false}};
    case 3:
    case 6:
        return {{"DV-03-0123456789ABCDEF", "FFFFFFFE", "GREY", false}, {"NL-05-1234567", "0012ABFF", "BLUE", true}};
    // Types 0, 1 and 2 get three rings. The others get two, which is why
    // aFaultAtTheThirdRingLeavesTheRings adds one more.
    default:
        return {{"BE-97-7654321", "00000001", {}, false}, {"BE-98-1234567", "0A1B2C3D", {}, true},
                {"NL-99-1111111", "FFFFFFFF", {}, true}};
    }
}

// A licence of the form each type's upload accepts: with a slash after six digits for 0 and 5, 8
// characters for 4, 3 digits after the slash for 6, and 4 for the rest.
QString licenceFor(int type)
{
    switch (type) {
    case 0:
    case 5: return QStringLiteral("123456/72");
    case 4: return QStringLiteral("AB123456");
    case 6: return QStringLiteral("0123/456");
    default: return QStringLiteral("0123/4567");
    }
}
} // namespace

class TestFancierSimulator : public QObject, private SimulatedDevice {
    Q_OBJECT
    int spelerId = 0;

    Cursor *rings() { return &FancierTransfer::rings(D1->softwareType()); }
    bool international() { return rings() == D1->TRingenInt; }

    // Starts the simulator for the type, then fixes the link settings to that type instead of
    // reading it from the data.
    void start(int type)
    {
        QVERIFY2(startDevice(type), "loftmate-sim did not start");
        link.settings = [type] { return LinkSettings{type, 0}; };
        setSoftwareType(type);
    }

    // Postcode "B2000" and an 8-digit Coordx differ from the scripted tests, so the round trip
    // also carries these longer values.
    void addFancierFor(int type)
    {
        spelerId = addFancier(QStringLiteral("JANSSENS-PEETERS"), licenceFor(type));
        QVERIFY(spelerId > 0);
        Cursor *s = D1->TSpeler;
        QVERIFY(s->edit());
        s->setValue(QStringLiteral("Adres"), QStringLiteral("KERKSTRAAT 100"));
        s->setValue(QStringLiteral("Postcode"), QStringLiteral("B2000"));
        s->setValue(QStringLiteral("Gemeente"), QStringLiteral("ANTWERPEN"));
        s->setValue(QStringLiteral("Coordx"), QStringLiteral("45123456"));
        s->setValue(QStringLiteral("Coordy"), QStringLiteral("3312"));
        QVERIFY(s->post());
    }

    QStringList fancierValues()
    {
        QStringList values;
        for (const QString &f : FancierFields)
            values << D1->TSpeler->text(f);
        return values;
    }
    // Joins each row's ring, chip, sex and colour into "db|el|hen|color" and sorts the lines, so
    // the comparison ignores the order in which rows are read. color.value(i) gives an empty
    // string on national types.
    QStringList storedPairs()
    {
        const QStringList db = storedRings(spelerId, international());
        const QStringList el = storedRings(spelerId, international(), QStringLiteral("ELRing"));
        const QStringList hen = storedRings(spelerId, international(), QStringLiteral("Geslacht"));
        const QStringList color = international() ? storedRings(spelerId, true, QStringLiteral("Color")) : QStringList();
        QStringList pairs;
        for (int i = 0; i < db.size(); ++i)
            pairs << QStringList{db[i], el[i], hen[i], color.value(i)}.join(QLatin1Char('|'));
        pairs.sort();
        return pairs;
    }

private slots:
    // The temporary directory must exist before any slot opens data in it.
    void initTestCase() { QVERIFY(dir.isValid()); }
    void init()
    {
        // Each slot starts from freshly opened data, so rings added by one slot never reach the
        // next.
        openFreshData(data);
    }
    void cleanup() { stopDevice(); }

    void roundTrip_data()
    {
        QTest::addColumn<int>("type");
        for (int type = 0; type <= 6; ++type)
            QTest::addRow("type %d", type) << type;
    }
    void roundTrip()
    {
        QFETCH(int, type);
        start(type);
        addFancierFor(type);
        for (const RingPair &r : ringsFor(type))
            addRing(rings(), r.dbRing, r.elRing, r.hen, r.color);
        const QStringList fancier = fancierValues();
        // Snapshot of what goes to the unit, compared after the download.
        const QStringList pairs = storedPairs();

        ScriptedMessages shown;
        QVERIFY(FancierUpload::upload(link));
        // The upload shows only its success message.
        QCOMPARE(shown.texts(), QStringList{LangString(77)});

        // The PC's copy changes; the download brings back what was sent.
        QVERIFY(D1->TSpeler->edit());
        D1->TSpeler->setValue(QStringLiteral("Naam"), QStringLiteral("SOMEONE ELSE"));
        D1->TSpeler->setValue(QStringLiteral("Licentie"), QString());
        QVERIFY(D1->TSpeler->post());
        rings()->first();
        QVERIFY(rings()->edit());
        rings()->setValue(QStringLiteral("ELRing"), QStringLiteral("12121212"));
        rings()->setValue(QStringLiteral("Geslacht"), !rings()->boolean(QStringLiteral("Geslacht")));
        QVERIFY(rings()->post());
        addRing(rings(), QStringLiteral("XX-00-0000000"), QStringLiteral("34343434"));
        // Name, licence, the first ring's chip and sex, and an extra ring have all changed.
        // Checking here that the snapshot differs keeps the final comparison meaningful.
        QVERIFY(storedPairs() != pairs);

        shown.clear();
        shown.answer(Answer::Yes);
        QVERIFY(FancierDownload::download(link));
        // The download shows the question and the success message and nothing else.
        QCOMPARE(shown.texts(), (QStringList{LangString(147), LangString(78)}));
        QVERIFY(D1->TSpeler->post());
        QCOMPARE(fancierValues(), fancier);
        QCOMPARE(storedPairs(), pairs);
        // The cursor holds as many rows as the snapshot, so the extra "XX-00-0000000" ring is
        // gone.
        QCOMPARE(rings()->recordCount(), pairs.size());
    }

    void aFaultAtTheThirdRingLeavesTheRings_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("linkMessage");
        // Each fault string is passed to the simulator's "ringfault 3" command; the last column is
        // the message the download must show.
        QTest::addRow("ring by ring, no answer from the unit") << 0 << QByteArray("status 34") << LangString(36);
        QTest::addRow("ring by ring, checksum") << 0 << QByteArray("badsum") << LangString(37);
        QTest::addRow("ring by ring, cable pulled") << 0 << QByteArray("cut") << LangString(37);
        QTest::addRow("list, cable pulled") << 1 << QByteArray("cut") << LangString(37);
        QTest::addRow("list, checksum") << 2 << QByteArray("badsum") << LangString(37);
    }
    void aFaultAtTheThirdRingLeavesTheRings()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, fault);
        QFETCH(QString, linkMessage);
        start(type);
        addFancierFor(type);
        for (const RingPair &r : ringsFor(type))
            addRing(rings(), r.dbRing, r.elRing, r.hen, r.color);
        // With this ring every type has at least three, so a fault at ring 3 is always reached.
        addRing(rings(), QStringLiteral("BE-99-2222222"), QStringLiteral("22222222"));
        ScriptedMessages shown;
        QVERIFY(FancierUpload::upload(link));

        // The club's own list differs from the unit's.
        rings()->first();
        // After the upload the PC's list loses its first ring, so it differs from the unit's; a
        // partly applied download would show up in the comparison below.
        QVERIFY(rings()->remove());
        const QStringList before = storedPairs();
        // The simulator confirms the fault with this exact text before the download starts.
        QCOMPARE(sim.tell("ringfault 3 " + fault), QStringLiteral("ring fault at ring 3 set"));
        shown.clear();
        shown.answer(Answer::Yes);
        QVERIFY(!FancierDownload::download(link));
        QCOMPARE(shown.texts(), (QStringList{LangString(147), linkMessage, FancierDownload::unchangedText()}));
        QCOMPARE(storedPairs(), before);
        QCOMPARE(rings()->recordCount(), before.size());
        // The fancier record is also left without a pending edit.
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse);
    }
};

QTEST_MAIN(TestFancierSimulator)
#include "tst_fancier_simulator.moc"
