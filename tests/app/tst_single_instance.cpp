// One copy of the program per data folder.
#include "data/DataFolderLock.h"
#include "common/ScriptedMessages.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
bool writeFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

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

    // What a power cut, a damaged disk or another program leaves in the
    // lock's place names no running copy of this program: it is taken over.
    void lockOfNoRunningCopyIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("garbage") << QByteArray("\x01\xffnot a lock\n\n") << false;
        QTest::newRow("pid zero") << QByteArray("0\nloftmate\n" + host + "\n") << false;
        QTest::newRow("another program's pid") << QByteArray("1\nloftmate\n" + host + "\n") << false;
        QTest::newRow("empty folder") << QByteArray() << true;
        QTest::newRow("folder with a file") << QByteArray("kept") << true;
    }

    void lockOfNoRunningCopyIsTakenOver()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        ScriptedMessages shown;
        QTemporaryDir dir;
        const QString lock = DataFolderLock::lockFile(dir.path());
        if (folder) {
            QVERIFY(QDir().mkpath(lock));
            if (!content.isEmpty())
                QVERIFY(writeFile(lock + QStringLiteral("/inside"), content));
        } else {
            QVERIFY(writeFile(lock, content));
            // Left there at the last start, not being written now.
            QFile file(lock);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        DataFolderLock next;
        QVERIFY(next.claim(dir.path()));
        QVERIFY(shown.shown.isEmpty());
        QVERIFY(QFileInfo(lock).isFile());
        if (folder && !content.isEmpty()) {
            // What was in the folder is moved aside, not deleted.
            const QStringList moved = QDir(dir.path()).entryList({QStringLiteral("loftmate.lock.moved-*")}, QDir::Dirs);
            QCOMPARE(moved.size(), 1);
            QVERIFY(QFileInfo::exists(dir.filePath(moved.first() + QStringLiteral("/inside"))));
        }
        // And it holds the folder now.
        DataFolderLock second;
        QVERIFY(!second.claim(dir.path()));
    }

    // A lock file that another copy is creating at this very moment is
    // empty for an instant: it is not taken away from under it.
    void lockBeingWrittenIsLeftAlone()
    {
        ScriptedMessages shown;
        QTemporaryDir dir;
        QVERIFY(writeFile(DataFolderLock::lockFile(dir.path()), QByteArray()));
        DataFolderLock next;
        QVERIFY(!next.claim(dir.path()));
        QVERIFY(shown.lastText().contains(QStringLiteral("already running")));
    }

    // Copies on several PCs share a database server: there the program takes
    // no lock and a second copy starts; on the folder's SQLite file it is
    // turned away as before.
    void serverDataTakesNoLock_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("secondStarts");
        QTest::newRow("no setting") << QString() << false;
        QTest::newRow("sqlite") << QStringLiteral("sqlite") << false;
        QTest::newRow("server") << QStringLiteral("postgresql://club@db.example:5432/duiven") << true;
        QTest::newRow("socket folder") << QStringLiteral("postgresql://club@/duiven?host=/run/postgresql") << true;
    }
    void serverDataTakesNoLock()
    {
        QFETCH(QString, connection);
        QFETCH(bool, secondStarts);
        const QByteArray previous = qgetenv("LOFTMATE_DATABASE");
        qputenv("LOFTMATE_DATABASE", connection.toUtf8());
        ScriptedMessages shown;
        QTemporaryDir dir;
        DataFolderLock first, second;
        const bool firstStarts = first.claimUnlessServer(dir.path());
        const bool secondStarted = second.claimUnlessServer(dir.path());
        qputenv("LOFTMATE_DATABASE", previous);
        QVERIFY(firstStarts);
        QCOMPARE(secondStarted, secondStarts);
        QCOMPARE(QFileInfo::exists(DataFolderLock::lockFile(dir.path())), !secondStarts);
        QCOMPARE(shown.shown.size(), secondStarts ? 0 : 1);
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
