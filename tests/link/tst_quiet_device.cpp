// A device that keeps silent must not look like a hung program: a wait of
// more than half a second shows the busy window with the Escape hint, and the
// window goes again when the wait ends; a screen's own busy text stays.
#include "ScriptedPort.h"
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "link/Communicatie.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {
// Escape pressed once `afterMs` of real time have passed.
class EscapeAfter final : public EscapeWatch {
public:
    explicit EscapeAfter(qint64 afterMs) : afterMs_(afterMs)
    {
        clock_.start();
        previous_ = setEscapeWatch(this);
    }
    ~EscapeAfter() override { setEscapeWatch(previous_); }
    bool escapePressed() override { return clock_.elapsed() >= afterMs_; }
    bool escapeDown() override { return false; }

private:
    qint64 afterMs_;
    QElapsedTimer clock_;
    EscapeWatch *previous_ = nullptr;
};
} // namespace

class TestQuietDevice : public QObject {
    Q_OBJECT
    SerialLink link;
    ScriptedPort *port = nullptr;

private slots:
    void initTestCase() { setLanguageBase(englishBase); }
    void init()
    {
        auto p = std::make_unique<ScriptedPort>();
        port = p.get();
        link.setPort(std::move(p));
        QVERIFY(link.Open(0));
    }

    void longWaitShowsTheEscapeHint()
    {
        ScriptedMessages messages;
        EscapeAfter escape(900);
        QCOMPARE(link.ReadByte(), -1);
        QCOMPARE(messages.busyTexts, QStringList{LangString(1202)}); // one Escape ends it
        QVERIFY(!messages.busyVisible); // gone before the failure is told
    }

    void answerAtOnceShowsNothing()
    {
        ScriptedMessages messages;
        EscapeAfter escape(900);
        port->incoming = QByteArray("O");
        QCOMPARE(link.ReadByte(), int('O'));
        QVERIFY(messages.busyTexts.isEmpty());
    }

    void shortWaitShowsNothing()
    {
        ScriptedMessages messages;
        EscapeAfter escape(100);
        QCOMPARE(link.ReadByte(), -1);
        QVERIFY(messages.busyTexts.isEmpty());
    }

    void screensOwnBusyTextStays()
    {
        ScriptedMessages messages;
        messages.showBusy(QStringLiteral("Getting fancierrecord"));
        EscapeAfter escape(900);
        QCOMPARE(link.ReadByte(), -1);
        QCOMPARE(messages.busyTexts, QStringList{QStringLiteral("Getting fancierrecord")});
        QVERIFY(messages.busyVisible); // the screen hides its own window
    }

    // Waiting for a ring at the antenna is waiting on the user, whose screen
    // (the antenna window) already says how to stop: no busy window over it.
    void waitOnTheUserShowsNothing()
    {
        ScriptedMessages messages;
        EscapeAfter escape(900);
        QVERIFY(!link.AwaitReply());
        QVERIFY(messages.busyTexts.isEmpty());
    }

    // A screen whose own window shows the wait and how to stop it (the
    // antenna window) gets no busy window over it.
    void waitShownByTheScreenShowsNothing()
    {
        ScriptedMessages messages;
        EscapeAfter escape(900);
        link.waitShownByScreen = true;
        QCOMPARE(link.ReadByte(), -1);
        link.waitShownByScreen = false;
        QVERIFY(messages.busyTexts.isEmpty());
    }

    // The port check waits on the device like every exchange.
    void portCheckShowsTheHint()
    {
        ScriptedMessages messages;
        link.settings = [] { return LinkSettings{1, 0}; }; // wake-word dialogue
        EscapeAfter escape(900);
        QVERIFY(!link.TestConnection());
        link.settings = nullptr;
        QCOMPARE(messages.busyTexts, QStringList{LangString(1202)}); // one Escape ends it
        QVERIFY(!messages.busyVisible);
    }
};

QTEST_GUILESS_MAIN(TestQuietDevice)
#include "tst_quiet_device.moc"
