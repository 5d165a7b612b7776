// A message the program has to give while it starts stays on screen until
// it is answered, whatever the splash does meanwhile: the splash closes
// itself after four seconds and must not take the message with it.
#include "app/Splash.h"
#include "app/WidgetMessages.h"
#include "base/Messages.h"
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "data/Data1.h"

#include <QDir>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

namespace {
QString program()
{
    return QFileInfo(qEnvironmentVariable("LOFTMATE_SIMULATOR")).dir().filePath(QStringLiteral("loftmate"));
}

bool run(const QString &command, const QStringList &arguments)
{
    QProcess p;
    p.start(command, arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

class TestStartupMessage : public QObject {
    Q_OBJECT

private slots:
    // The program started on a data folder it cannot write (a read-only
    // disk): it says so at start and is still there, the message open,
    // long after the splash has gone.
    void readOnlyDataFolderMessageStaysOpen()
    {
        TempData data;
        const QString folder = data.folder();
        if (!run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=8m", "tmpfs", folder}))
            QSKIP("a small disk cannot be mounted here (the test needs root)");
        auto unmount = qScopeGuard([&] { run(QStringLiteral("umount"), {"-l", folder}); });
        {
            ScriptedMessages quiet;
            QCOMPARE(data.open(), TD1::OpenResult::Ready);
            data.close();
        }
        storeLanguage(englishBase); // no language chooser at start
        QVERIFY(run(QStringLiteral("mount"), {"-o", "remount,ro", folder}));

        QProcess started;
        started.setProcessChannelMode(QProcess::MergedChannels);
        started.start(program(), QStringList());
        QVERIFY(started.waitForStarted());
        QVERIFY2(!started.waitForFinished(10000),
                 qPrintable(QStringLiteral("ended with %1: %2").arg(started.exitCode()).arg(QString::fromLocal8Bit(started.readAll()))));
        QCOMPARE(started.state(), QProcess::Running);
        started.kill();
        started.waitForFinished();
    }

    // The same within one process: a box opened while the splash is the
    // active window outlives the splash's closing and is answered.
    void boxOutlivesTheSplash()
    {
        WidgetMessages widgets;
        MessageService *previous = setMessageService(&widgets);
        auto restore = qScopeGuard([&] { setMessageService(previous); });
        QPointer<TFormSplash> splash = new TFormSplash;
        splash->show();
        splash->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(splash));

        QPointer<QMessageBox> seen;
        bool answeredAfterSplash = false;
        QTimer::singleShot(200, [&] {
            seen = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The splash's time is up: it closes and deletes itself.
            splash->setAttribute(Qt::WA_DeleteOnClose);
            splash->deleteLater();
            QTimer::singleShot(200, [&] {
                answeredAfterSplash = !splash && seen;
                if (seen)
                    seen->button(QMessageBox::Ok)->click();
            });
        });
        messages().showMessage(QStringLiteral("The database cannot be written."));
        QVERIFY(answeredAfterSplash);
        QVERIFY(!splash);
    }
};

QTEST_MAIN(TestStartupMessage)
#include "tst_startup_message.moc"
