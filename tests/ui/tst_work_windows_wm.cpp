// The windows shown while the program works stand in front of the screen
// that started the work, under a real window manager: the test starts an X
// server of its own (Xvfb) with openbox, and asks the server which window
// is on top. Without those programs it skips.
#include "app/WidgetMessages.h"
#include "rings/Ringlezen.h"
#include "ui/Combusy.h"
#include "ui/ScreenLayout.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
struct XDisplay {
    pid_t server = 0, manager = 0;
    QString missing; // why there is none
};
XDisplay display;

bool onPath(const char *program)
{
    for (const QString &dir : qEnvironmentVariable("PATH").split(QLatin1Char(':')))
        if (access(QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(program)).constData(), X_OK) == 0)
            return true;
    return false;
}

pid_t spawnQuiet(const QList<QByteArray> &args)
{
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return failed ? 0 : pid;
}

QString run(const QByteArray &command)
{
    QString out;
    if (FILE *p = popen(command.constData(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, p))
            out += QString::fromLocal8Bit(buffer, qsizetype(n));
        pclose(p);
    }
    return out;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        usleep(50000);
    }
    return true;
}

// An X server on a free display with openbox managing it; DISPLAY points there.
void startDisplay()
{
    for (const char *program : {"Xvfb", "openbox", "xprop"})
        if (!onPath(program)) {
            display.missing = QStringLiteral("%1 is not installed").arg(QLatin1String(program));
            return;
        }
    for (int n = 90; n < 190 && !display.server; ++n) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        const QByteArray name = ':' + QByteArray::number(n);
        display.server = spawnQuiet({"Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ac"});
        if (display.server && waitFor([&] { return QFile::exists(socket); }, 5000)) {
            qputenv("DISPLAY", name);
            break;
        }
        if (display.server)
            kill(display.server, SIGTERM);
        display.server = 0;
    }
    if (!display.server) {
        display.missing = QStringLiteral("no X server could be started");
        return;
    }
    display.manager = spawnQuiet({"openbox"});
    if (!display.manager
        || !waitFor([] { return run("xprop -root _NET_SUPPORTING_WM_CHECK").contains(QLatin1String("window id")); },
                    15000))
        display.missing = QStringLiteral("openbox did not start");
}

void stopDisplay()
{
    for (pid_t pid : {display.manager, display.server})
        if (pid) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
}

// The window ids the window manager stacks, bottom first.
QList<WId> stacking()
{
    QList<WId> ids;
    const QString out = run("xprop -root _NET_CLIENT_LIST_STACKING");
    const int hash = out.indexOf(QLatin1Char('#'));
    for (const QString &id : out.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << WId(id.trimmed().toULongLong(nullptr, 16));
    return ids;
}

// True once the window manager has `window` on top of every other.
bool onTop(const QWidget *window)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        const QList<WId> ids = stacking();
        if (!ids.isEmpty() && ids.last() == window->winId())
            return true;
        usleep(50000);
    }
    qWarning() << "stacking" << stacking() << "wanted" << window->winId() << "transient for"
               << (window->windowHandle() && window->windowHandle()->transientParent()
                       ? window->windowHandle()->transientParent()->winId() : 0);
    return false;
}
} // namespace

// A modal screen of the program, as the fancier screen is.
class WorkScreen final : public QDialog {
    Q_OBJECT
public:
    explicit WorkScreen(QWidget *parent) : QDialog(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
        layout->addWidget(new QPushButton(QStringLiteral("Read from DA"), this));
        resize(700, 500);
        setWindowModality(Qt::ApplicationModal);
    }
};

class TestWorkWindowsUnderAWindowManager : public QObject {
    Q_OBJECT
    QWidget *menu = nullptr;
    WorkScreen *screen = nullptr;

private slots:
    void initTestCase()
    {
        if (!display.missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no window manager to test under: ") + display.missing));
        menu = new QWidget;
        menu->resize(900, 700);
        menu->show();
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        screen = new WorkScreen(menu);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QVERIFY(onTop(screen));
        QTest::qWait(500); // the window manager done with the screen, as when the user clicks a button
    }
    void cleanupTestCase()
    {
        delete menu;
    }

    void busyWindowInFrontOfTheScreen()
    {
        showBusyWindow(QStringLiteral("Communication, busy..."));
        QVERIFY(FormCommunicatie);
        QVERIFY(onTop(FormCommunicatie));
        QVERIFY(QApplication::activeWindow() != FormCommunicatie); // the keys stay with the screen
        hideBusyWindow();
    }

    void antennaWindowInFrontOfTheScreen()
    {
        WidgetAntennaWindow antenna;
        antenna.show();
        QVERIFY(FormRingLezen);
        QVERIFY(onTop(FormRingLezen));
        antenna.hide();
    }

    // A dialog opens where it was closed, not a title bar lower each time.
    void dialogOpensWhereItWasClosed()
    {
        WorkScreen dialog(nullptr);
        dialog.setObjectName(QStringLiteral("ReopenedScreen"));
        dialog.setWindowModality(Qt::NonModal);
        QRect first;
        for (int opening = 0; opening < 3; ++opening) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::qWait(300);
            if (opening == 0)
                first = dialog.frameGeometry();
            else
                QCOMPARE(dialog.frameGeometry(), first);
            dialog.hide();
            QTest::qWait(200);
        }
    }

    // The message after the work stands in front too, the busy window gone.
    void resultInFrontAfterTheWork()
    {
        showBusyWindow(QStringLiteral("Communication, busy..."));
        QVERIFY(onTop(FormCommunicatie));
        hideBusyWindow();
        bool boxOnTop = false;
        QTimer::singleShot(100, [&boxOnTop] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxOnTop = onTop(box);
            box->accept();
        });
        WidgetMessages().showMessage(QStringLiteral("Data received"));
        QVERIFY(boxOnTop);
        QVERIFY(!FormCommunicatie->isVisible());
    }
};

int main(int argc, char *argv[])
{
    startDisplay();
    if (display.missing.isEmpty())
        qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        installScreenLayout(); // as the program sizes and places its screens
        TestWorkWindowsUnderAWindowManager test;
        result = QTest::qExec(&test, argc, argv);
    }
    stopDisplay();
    return result;
}

#include "tst_work_windows_wm.moc"
