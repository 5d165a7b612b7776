// One copy of the program per data folder.
#include "app/Application.h"
#include "common/ScriptedMessages.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void secondCopyIsTurnedAway()
    {
        ScriptedMessages shown;
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data"));
        DataFolderLock first, second;
        QVERIFY(first.claim(folder));
        QVERIFY(shown.shown.isEmpty());
        QVERIFY(!second.claim(folder));
        QCOMPARE(shown.shown.size(), 1);
        QVERIFY(shown.lastText().contains(QStringLiteral("already running")));
        QVERIFY(shown.lastText().contains(QDir::toNativeSeparators(folder)));
    }

    void otherFoldersAreFree()
    {
        ScriptedMessages shown;
        QTemporaryDir dir;
        DataFolderLock first, second;
        QVERIFY(first.claim(dir.filePath(QStringLiteral("a"))));
        QVERIFY(second.claim(dir.filePath(QStringLiteral("b"))));
        QVERIFY(shown.shown.isEmpty());
    }

    void lockOfAKilledProgramIsTakenOver()
    {
        ScriptedMessages shown;
        QTemporaryDir dir;
        QFile stale(DataFolderLock::lockFile(dir.path()));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // A process number no running program has.
        stale.write("2147483646\nloftmate\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        DataFolderLock next;
        QVERIFY(next.claim(dir.path()));
        QVERIFY(shown.shown.isEmpty());
    }

    void lockIsFreedWhenTheProgramEnds()
    {
        ScriptedMessages shown;
        QTemporaryDir dir;
        {
            DataFolderLock first;
            QVERIFY(first.claim(dir.path()));
        }
        DataFolderLock again;
        QVERIFY(again.claim(dir.path()));
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
