// The antenna window: its texts per software type, shown without being
// modal, centred, and hidden again by the readings; Escape pressed twice
// under the application's Escape watch stops a reading, as it says.
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "link/Communicatie.h"
#include "link/EscapeFilter.h"
#include "link/ScriptedPort.h"
#include "rings/AntennaReading.h"
#include "rings/RingFixtures.h"
#include "rings/Ringlezen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace fixtures;

// Each test runs on a fresh temporary store and a newly installed antenna window, and cleanup
// takes both down again, so no form, window registration or data carries over from one test to the
// next.
class TestRingLezen : public QObject {
    Q_OBJECT
    TempData *data = nullptr;

private slots:
    // The store must open in the Ready state before anything else runs; if it does not, the
    // QCOMPARE ends the test right here, before the antenna window is installed.
    void init()
    {
        data = new TempData;
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        installAntennaWindow();
    }
    void cleanup()
    {
        // The window is hidden before the form is deleted. Both the global pointer and the antenna
        // window registration are then cleared, so the next init starts with no stale form.
        antennaWindow().hide();
        delete FormRingLezen;
        FormRingLezen = nullptr;
        setAntennaWindow(nullptr);
        delete data;
        data = nullptr;
    }

    // Each row pairs a software type from 0 to 6 with the LangString index that Label2 must show.
    // Types 0, 4 and 5 expect 108, and the other types expect 198.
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
        // The type is set before show(), because the window takes its texts from the type that is
        // active when it is shown.
        setSoftwareType(type);
        antennaWindow().show();
        QVERIFY(FormRingLezen);
        QVERIFY(FormRingLezen->isVisible());
        // Being not modal, show() returns at once, so the test can check the labels while the
        // window is still up.
        QVERIFY(!FormRingLezen->isModal());
        QCOMPARE(FormRingLezen->windowTitle(), LangString(106));
        QCOMPARE(FormRingLezen->Label1->text(), QStringLiteral("Hold pigeon in the antenna."));
        QCOMPARE(FormRingLezen->Label2->text(), LangString(stopText));
        // Hiding through antennaWindow() must hide FormRingLezen itself, which the next line
        // checks.
        antennaWindow().hide();
        QVERIFY(!FormRingLezen->isVisible());
    }

    // The texts follow a change of software type at the next showing.
    void textsFetchedAtEachShowing()
    {
        setSoftwareType(0);
        antennaWindow().show();
        antennaWindow().hide();
        // The type changes only after the first showing and hiding, so a Label2 text for type 1
        // here proves the texts are read again at each show and not kept from the first one.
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
        // The frame centre may lie up to 40 pixels from the centre of the available screen area,
        // counted as the x and y offsets added together. For example, 10 pixels off horizontally
        // and 20 vertically gives 30, which passes.
        QVERIFY((FormRingLezen->frameGeometry().center() - screen.center()).manhattanLength() <= 40);
    }

    // One tap of Escape goes on waiting for the pigeon; a second one stops.
    void escapeTwiceStopsTheReading_data()
    {
        // The timers are started just before ReadChipAtAntenna, so these times are measured from
        // the start of the reading.
        QTest::addColumn<QList<int>>("taps"); // ms after the start
        QTest::addColumn<bool>("read");
        // One tap at 300 ms must not stop the reading, which goes on until the chip arrives at
        // 1500 ms. Taps at 300 and 700 ms must end it without a chip.
        QTest::newRow("once") << QList<int>{300} << true;
        QTest::newRow("twice") << QList<int>{300, 700} << false;
    }
    void escapeTwiceStopsTheReading()
    {
        QFETCH(QList<int>, taps);
        QFETCH(bool, read);
        setSoftwareType(1);
        // The filter is installed on the whole application, so the posted key events pass through
        // it while the reading waits.
        EscapeFilter *filter = installEscapeFilter(*qApp);
        QWidget window;
        window.show();
        SerialLink link;
        auto port = std::make_unique<ScriptedPort>();
        ScriptedPort *device = port.get();
        // The link takes ownership of the port. The raw device pointer stays usable for feeding
        // bytes as long as the link is alive.
        link.setPort(std::move(port));
        // The scripted port starts with these two bytes already waiting, before any chip data is
        // added.
        device->incoming = "OO";
        for (int at : taps)
            QTimer::singleShot(at, &window, [&window] {
                QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
            });
        // The pigeon comes well after the taps.
        const QByteArray chip = bytes({0x01, 0x02, 0x03, 0x04, 0x05});
        // The chip is followed by one byte made from sum8 of the five chip bytes plus a fixed
        // constant.
        QTimer::singleShot(1500, &window, [&] { device->incoming += chip + char(0x4F + sum8(chip)); });
        // ScriptedMessages records message boxes instead of showing them. The test then asserts
        // that no message was shown in either case.
        ScriptedMessages shown;
        QElapsedTimer clock;
        clock.start();
        QByteArray result;
        const bool ok = AntennaReading::ReadChipAtAntenna(link, 1, result);
        // The escape watch is cleared before the filter is deleted, so the watch never points at a
        // deleted filter.
        setEscapeWatch(nullptr);
        delete filter;
        QCOMPARE(ok, read);
        // The antenna window stays visible after a successful read and is gone after a stop.
        QCOMPARE(FormRingLezen->isVisible(), read);
        QVERIFY(shown.shown.isEmpty());
        if (read)
            QCOMPARE(result, chip);
        else
            QVERIFY(clock.elapsed() < 1500);
    }

    // The antenna window tells how to stop the wait for the pigeon: the
    // link's busy window does not cover it, however long the wait.
    void noBusyWindowOverTheAntennaWindow()
    {
        setSoftwareType(1);
        QWidget window;
        window.show();
        // This test uses the application's shared serialLink() instead of a local link, because
        // the busy window belongs to that link.
        SerialLink &link = serialLink();
        auto port = std::make_unique<ScriptedPort>();
        ScriptedPort *device = port.get();
        link.setPort(std::move(port));
        device->incoming = "OO";
        const QByteArray chip = bytes({0x01, 0x02, 0x03, 0x04, 0x05});
        // The chip arrives after 900 ms, long enough for a busy window to have appeared if the
        // link showed one.
        QTimer::singleShot(900, &window, [&] { device->incoming += chip + char(0x4F + sum8(chip)); });
        ScriptedMessages shown;
        QByteArray result;
        EscapeFilter *filter = installEscapeFilter(*qApp); // lets the timer run while the link waits
        const bool read = AntennaReading::ReadChipAtAntenna(link, 1, result);
        setEscapeWatch(nullptr);
        delete filter;
        QVERIFY(read);
        QCOMPARE(result, chip);
        QVERIFY(shown.busyTexts.isEmpty());
        // The window is hidden before the check, so waitShownByScreen must already be false once
        // the antenna window is gone.
        antennaWindow().hide();
        QVERIFY(!link.waitShownByScreen);
    }

    void screenshot()
    {
        setSoftwareType(1);
        antennaWindow().show();
        // The picture goes to a relative path in the working directory; if saving fails, the test
        // fails.
        QVERIFY(FormRingLezen->grab().save(QStringLiteral("FormRingLezen.png")));
    }
};

// QTEST_MAIN creates the QApplication that the widgets, the timers and qApp need.
QTEST_MAIN(TestRingLezen)
#include "tst_ringlezen.moc"
