// The busy window and the application-wide Escape watch.
#include "link/ScriptedPort.h"
#include "base/Strings.h"
#include "ui/Combusy.h"
#include "link/Communicatie.h"
#include "link/EscapeFilter.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

// The Escape filter is installed once for the whole run, and each slot queries the same filter.
class TestBusyWindow : public QObject {
    Q_OBJECT

    EscapeFilter *filter = nullptr;

    // Posted events are queued, not delivered, so they wait until the filter's idle or a link wait
    // handles them.
    static void post(QObject *to, QEvent::Type type, Qt::Key key)
    {
        QCoreApplication::postEvent(to, new QKeyEvent(type, key, Qt::NoModifier));
    }
    // A press then a release five pixels into the widget; the release carries no held buttons, as
    // a real click's release does.
    static void postClick(QWidget *to)
    {
        const QPointF at(5, 5);
        QCoreApplication::postEvent(to, new QMouseEvent(QEvent::MouseButtonPress, at, to->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(to, new QMouseEvent(QEvent::MouseButtonRelease, at, to->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }

private slots:
    // Installs the filter on the application itself, so it sees input for every window.
    void initTestCase() { filter = installEscapeFilter(*qApp); }
    void cleanupTestCase() { setEscapeWatch(nullptr); }

    void showsCentredWithCaptionAndText()
    {
        // The first call creates the shared FormCommunicatie window.
        showBusyWindow(QStringLiteral("Getting fancierrecord"));
        QVERIFY(FormCommunicatie);
        QVERIFY(FormCommunicatie->isVisible());
        QVERIFY(!FormCommunicatie->isModal());
        QCOMPARE(FormCommunicatie->size(), QSize(404, 140));
        QCOMPARE(FormCommunicatie->windowTitle(), LangString(22));
        QCOMPARE(FormCommunicatie->Label1->text(), QStringLiteral("Getting fancierrecord"));
        const QRect screen = FormCommunicatie->screen()->availableGeometry();
        // The frame's centre may lie up to 40 pixels from the centre of the screen's free area,
        // leaving room for window-manager differences.
        QVERIFY((FormCommunicatie->frameGeometry().center() - screen.center()).manhattanLength() <= 40);
        TFormCommunicatie *first = FormCommunicatie;
        showBusyWindow(QStringLiteral("Next step"));
        QCOMPARE(FormCommunicatie, first); // one window for the whole program
        QCOMPARE(FormCommunicatie->Label1->text(), QStringLiteral("Next step"));
        hideBusyWindow();
        QVERIFY(!FormCommunicatie->isVisible());
    }

    void showsProgressWhileTheCountIsKnown()
    {
        // Two lines of text: the pigeon line and its fancier line.
        showBusyWindow(QStringLiteral("Pigeon nr 3 : BE-98-1234567 send\nJANSSENS - 123456/72"));
        QVERIFY(!FormCommunicatie->ProgressBar1->isVisible()); // no count yet
        // With a known count the bar shows: step 3 of 100.
        setBusyProgress(3, 100);
        QVERIFY(FormCommunicatie->ProgressBar1->isVisible());
        QCOMPARE(FormCommunicatie->ProgressBar1->maximum(), 100);
        QCOMPARE(FormCommunicatie->ProgressBar1->value(), 3);
        // The text, its fancier line and the bar all fit in the fixed window.
        QVERIFY(FormCommunicatie->ProgressBar1->geometry().bottom() < FormCommunicatie->height());
        QVERIFY(FormCommunicatie->Label1->geometry().bottom() <= FormCommunicatie->ProgressBar1->geometry().top());
        // The label is at least two lines high, so both text lines fit.
        QVERIFY(FormCommunicatie->Label1->height() >= 2 * FormCommunicatie->Label1->fontMetrics().height());
        // Saves a picture of the window in the working directory for inspection.
        FormCommunicatie->grab().save(QStringLiteral("busy_window_progress.png"));
        hideBusyWindow();
        // Hiding the window drops the progress, so a new show starts without the bar.
        showBusyWindow(QStringLiteral("Next exchange"));
        QVERIFY(!FormCommunicatie->ProgressBar1->isVisible()); // gone with the window
        hideBusyWindow();
    }

    // While the splash (a window staying on top) is up at start-up, the
    // busy window stands on top too, or the splash hides it; afterwards it
    // is an ordinary window again.
    void standsInFrontOfAWindowStayingOnTop()
    {
        // A top-level splash that stays on top, as the one shown at start-up.
        QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        splash.show();
        showBusyWindow(QStringLiteral("Sorting"));
        QVERIFY(FormCommunicatie->isVisible());
        QVERIFY(FormCommunicatie->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        hideBusyWindow();
        splash.hide();
        showBusyWindow(QStringLiteral("Exchange"));
        QVERIFY(FormCommunicatie->isVisible());
        // Once the splash is hidden, the next show leaves the stay-on-top flag off.
        QVERIFY(!FormCommunicatie->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        hideBusyWindow();
    }

    void animatesWhileTheLinkWaits()
    {
        showBusyWindow(QStringLiteral("Waiting"));
        // The frame before the wait, to see whether the animation moved during it.
        const int before = FormCommunicatie->Animate1->frame();
        serialLink().Pause(400); // the link's waits keep timers running
        QVERIFY(FormCommunicatie->Animate1->frame() != before);
        hideBusyWindow();
        // Once hidden, the animation stops: the frame is unchanged 200 ms later.
        const int stopped = FormCommunicatie->Animate1->frame();
        QTest::qWait(200);
        QCOMPARE(FormCommunicatie->Animate1->frame(), stopped);
    }

    void inputIsSwallowedWhileWaiting()
    {
        QPushButton button(QStringLiteral("Write to DA"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicks(&button, &QPushButton::clicked);
        postClick(&button);
        post(&button, QEvent::KeyPress, Qt::Key_Space);
        post(&button, QEvent::KeyRelease, Qt::Key_Space);
        // The filter's idle handles the queued click and Space keys but swallows them, so the
        // button never emits clicked.
        filter->idle();
        QCOMPARE(clicks.count(), 0);
        // Outside a wait the screens get their input as usual.
        postClick(&button);
        // A plain event pass delivers the click to the button as usual.
        QCoreApplication::processEvents();
        QCOMPARE(clicks.count(), 1);
    }

    void escapeIsRecordedOnce()
    {
        QWidget window;
        window.show();
        // No Escape is recorded yet; earlier slots must leave none pending.
        QVERIFY(!filter->escapePressed());
        post(&window, QEvent::KeyPress, Qt::Key_Escape);
        post(&window, QEvent::KeyRelease, Qt::Key_Escape);
        // Press and release in one pass: the key is up again, and the press is reported once.
        filter->idle();
        QVERIFY(!filter->escapeDown());
        QVERIFY(filter->escapePressed());
        QVERIFY(!filter->escapePressed()); // taken by the first query
        post(&window, QEvent::KeyPress, Qt::Key_Escape);
        // A press without a release: the key counts as down and is reported on each query while it
        // is held.
        filter->idle();
        QVERIFY(filter->escapeDown());
        QVERIFY(filter->escapePressed());
        QVERIFY(filter->escapePressed()); // still held
        post(&window, QEvent::KeyRelease, Qt::Key_Escape);
        filter->idle();
        // After the release nothing is reported: the press was already taken while the key was
        // held.
        QVERIFY(!filter->escapePressed());
    }

    void escapeEndsTheOneByteWait()
    {
        QWidget window;
        window.show();
        SerialLink link;
        auto port = std::make_unique<ScriptedPort>();
        // A scripted port that agrees to open, so the link can open it without hardware.
        port->opens = true;
        link.setPort(std::move(port));
        QVERIFY(link.Open(0));
        // Posts Escape 300 ms in, while ReadByte is waiting for its byte.
        QTimer::singleShot(300, &window, [&window] {
            post(&window, QEvent::KeyPress, Qt::Key_Escape);
            post(&window, QEvent::KeyRelease, Qt::Key_Escape);
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(link.ReadByte(), -1); // the timer fires during the wait
        // Escape ended the wait well within five seconds, and the link is marked failed.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(link.failed);
    }
};

QTEST_MAIN(TestBusyWindow)
#include "tst_busy_window.moc"
