// Reading rings at the antenna end to end: the real link over a
// pseudo-terminal with loftmate-sim at the far end, in both dialogues.
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "link/SimulatedDevice.h"
#include "link/Communicatie.h"
#include "link/EscapeWatch.h"
#include "rings/ReadingRun.h"
#include "rings/RingFind.h"
#include "rings/RingFixtures.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace fixtures;

namespace {
// Escape as the test presses it: when `pressed` says so, and in any case
// after half a minute, so that no test hangs.
class TestKeys final : public EscapeWatch {
public:
    TestKeys()
    {
        previous_ = setEscapeWatch(this);
        clock_.start();
    }
    ~TestKeys() override { setEscapeWatch(previous_); }
    std::function<bool()> pressed;
    bool escapePressed() override { return (pressed && pressed()) || clock_.elapsed() > 30000; }
    bool escapeDown() override { return false; }

private:
    EscapeWatch *previous_;
    QElapsedTimer clock_;
};

const QString A = QStringLiteral("0A1B2C3D"), B = QStringLiteral("00FFEE01"), E = QStringLiteral("EEEEEEEE");
} // namespace

class TestAntennaSimulator : public QObject, private SimulatedDevice {
    Q_OBJECT

    int fancier = -1;

    bool international(int type) const { return type == 3 || type == 5 || type == 6; }
    Cursor *rings(int type) const { return international(type) ? D1->TRingenInt : D1->TRingen; }

    void start(int type)
    {
        QVERIFY2(startDevice(type), "loftmate-sim did not start");
        openFreshData(data);
        if (QTest::currentTestFailed())
            return;
        setSoftwareType(type);
        fancier = addFancier(QStringLiteral("PEETERS"), QStringLiteral("123456/72"));
        addRing(rings(type), QStringLiteral("BE-98-0000001"));
    }
    void hold(const QString &what) { QVERIFY(!sim.tell(what.toLatin1()).startsWith(QLatin1String("unknown"))); }

private slots:
    void init() { QVERIFY(dir.isValid()); }
    void cleanup() { stopDevice(); }

    // "C" at the device ends the run without a message, in both dialogues
    // (an escape device answers status 0xFF), with or without the header
    // that the wake-word devices may send before the chip and before "C".
    void readingRun_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("header");
        QTest::newRow("type 1") << 1 << false;
        QTest::newRow("type 2") << 2 << false;
        QTest::newRow("type 6") << 6 << false;
        QTest::newRow("type 0") << 0 << false;
        QTest::newRow("type 5") << 5 << false;
        QTest::newRow("type 1, header") << 1 << true;
        QTest::newRow("type 2, header") << 2 << true;
        QTest::newRow("type 3, header") << 3 << true;
        QTest::newRow("type 6, header") << 6 << true;
    }
    void readingRun()
    {
        QFETCH(int, type);
        QFETCH(bool, header);
        start(type);
        if (header)
            QCOMPARE(sim.tell("antenna header"), QStringLiteral("antenna replies header"));
        // After the block zero bytes are skipped: a chip read there does not begin with one.
        const QString second = header ? E : B;
        hold(QStringLiteral("chip ") + A);
        hold(QStringLiteral("chip ") + second);
        hold(QStringLiteral("C"));
        rings(type)->first();
        ScriptedMessages shown;
        TestKeys keys;
        ReadingRun{link}.run();
        QCOMPARE(shown.texts(), QStringList());
        QCOMPARE(storedRings(fancier, international(type), QStringLiteral("ELRing")), (QStringList{A, second}));
        QVERIFY(!rings(type)->isEditing());
    }

    void findRun_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("type 1") << 1;
        QTest::newRow("type 3") << 3;
    }
    void findRun()
    {
        QFETCH(int, type);
        start(type);
        addRing(rings(type), QStringLiteral("BE-98-0000002"), A);
        hold(QStringLiteral("chip ") + E);
        hold(QStringLiteral("chip ") + A);
        hold(QStringLiteral("C"));
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        TestKeys keys;
        findRings(link);
        QCOMPARE(shown.texts(), (QStringList{QStringLiteral("Ring not found"), QStringLiteral("Delete ring BE-98-0000002")}));
        QCOMPARE(storedRings(fancier, international(type)), QStringList{QStringLiteral("BE-98-0000001")});
    }

    void chipAlreadyThereEndsTheRun()
    {
        start(1);
        addRing(D1->TRingen, QStringLiteral("BE-98-0000002"), A);
        hold(QStringLiteral("chip ") + A);
        hold(QStringLiteral("chip ") + B);
        D1->TRingen->first();
        ScriptedMessages shown;
        TestKeys keys;
        ReadingRun{link}.run();
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Ring already exist!")});
        QCOMPARE(storedRings(fancier, false, QStringLiteral("ELRing")), (QStringList{QString(), A}));
    }

    // The cable is pulled while the device waits for the next pigeon: Escape
    // twice ends the run, and the ring read before is kept.
    void cablePulledKeepsTheRingsRead()
    {
        start(1);
        hold(QStringLiteral("chip ") + A);
        D1->TRingen->first();
        ScriptedMessages shown;
        TestKeys keys;
        int queriesAfterPull = -1;
        keys.pressed = [&] {
            if (queriesAfterPull < 0
                && storedRings(fancier, false, QStringLiteral("ELRing")) == QStringList{A}) {
                sim.stop();
                queriesAfterPull = 0;
            }
            return queriesAfterPull >= 0 && ++queriesAfterPull > 3;
        };
        ReadingRun{link}.run();
        QVERIFY(queriesAfterPull > 0);
        QVERIFY(shown.shown.isEmpty());
        QCOMPARE(storedRings(fancier, false, QStringLiteral("ELRing")), QStringList{A});
        QCOMPARE(D1->TRingen->recordCount(), 1); // no ring added for the reading cut off
    }
};

QTEST_MAIN(TestAntennaSimulator)
#include "tst_antenna_simulator.moc"
