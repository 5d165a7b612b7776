// The antenna window: its texts per software type, shown without being
// modal, centred, and hidden again by the readings.
#include "app/Strings.h"
#include "common/TempData.h"
#include "rings/RingFixtures.h"
#include "rings/Ringlezen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace fixtures;

class TestRingLezen : public QObject {
    Q_OBJECT
    TempData *data = nullptr;

private slots:
    void init()
    {
        data = new TempData;
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        installAntennaWindow();
    }
    void cleanup()
    {
        antennaWindow().hide();
        delete FormRingLezen;
        FormRingLezen = nullptr;
        setAntennaWindow(nullptr);
        delete data;
        data = nullptr;
    }

    void textsPerSoftwareType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("stopText");
        QTest::newRow("Belgium") << 0 << 108;
        QTest::newRow("Without Velmar") << 1 << 198;
        QTest::newRow("with Marbelin") << 2 << 198;
        QTest::newRow("International") << 3 << 198;
        QTest::newRow("Golf States") << 4 << 108;
        QTest::newRow("Taiwan") << 5 << 108;
        QTest::newRow("Hongarian") << 6 << 198;
    }
    void textsPerSoftwareType()
    {
        QFETCH(int, type);
        QFETCH(int, stopText);
        setSoftwareType(type);
        antennaWindow().show();
        QVERIFY(FormRingLezen);
        QVERIFY(FormRingLezen->isVisible());
        QVERIFY(!FormRingLezen->isModal());
        QCOMPARE(FormRingLezen->windowTitle(), LangString(106));
        QCOMPARE(FormRingLezen->Label1->text(), QStringLiteral("Hold pigeon in the antenna."));
        QCOMPARE(FormRingLezen->Label2->text(), LangString(stopText));
        antennaWindow().hide();
        QVERIFY(!FormRingLezen->isVisible());
    }

    // The texts follow a change of software type at the next showing.
    void textsFetchedAtEachShowing()
    {
        setSoftwareType(0);
        antennaWindow().show();
        antennaWindow().hide();
        setSoftwareType(1);
        antennaWindow().show();
        QCOMPARE(FormRingLezen->Label2->text(),
                 QStringLiteral("Press twice on 'ESC' to stop and on <C> on the device"));
    }

    void centredOnTheScreen()
    {
        setSoftwareType(0);
        antennaWindow().show();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY((FormRingLezen->frameGeometry().center() - screen.center()).manhattanLength() <= 40);
    }

    void screenshot()
    {
        setSoftwareType(1);
        antennaWindow().show();
        QVERIFY(FormRingLezen->grab().save(QStringLiteral("FormRingLezen.png")));
    }
};

QTEST_MAIN(TestRingLezen)
#include "tst_ringlezen.moc"
