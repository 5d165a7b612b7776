// Files written through the checked path: a disk that runs full in the
// middle of the file (a short write) fails the whole file and the older
// file of that name stays as it was, with no draft left beside it.
#include "base/SavedFile.h"
#include "common/FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Content laid down before each case so that a failed save can be compared with it byte for byte.
// readAll opens the file without text mode, so the CRLF ending must come back unchanged.
const QByteArray older = "the older file\r\n";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file yields a marker text instead of an empty array. A comparison
    // with expected content then fails visibly instead of matching empty data.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}
} // namespace

class TestSavedFile : public QObject {
    Q_OBJECT

private slots:
    void shortWriteKeepsTheOlderFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pieces");
        // The rows vary how the data meets the full disk: 5000 bytes in one write, 40000 bytes in
        // one write, or 400 writes of 100 bytes each (40000 / 400).
        QTest::addRow("below the file buffer, one write") << 5000 << 1;
        QTest::addRow("above the file buffer, one write") << 40000 << 1;
        QTest::addRow("many small writes") << 40000 << 400;
    }
    void shortWriteKeepsTheOlderFile()
    {
        QFETCH(int, size);
        QFETCH(int, pieces);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("export.csv"));
        QVERIFY(saveWholeFile(path, older));
        const QByteArray piece(size / pieces, 'x');
        bool written = true;
        QString error;
        {
            // The size limit lives in this inner scope, so it is gone before the checks below. At
            // 1000 bytes it is overrun by every row, because the smallest row writes 5000 bytes.
            FileSizeLimit fullDisk(1000);
            if (!fullDisk.applied())
                QSKIP("the file size limit cannot be set here");
            SavedFile file(path);
            QVERIFY(file.open());
            for (int i = 0; i < pieces; ++i)
                written = file.write(piece) && written;
            // commit is still called after failed writes, and its result joins the same flag. The
            // test expects the whole save to report failure, with an error text.
            written = file.commit() && written;
            error = file.errorString();
        }
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(path), older);
        // Only the target name is left in the directory, so the failed save left no draft beside
        // it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("export.csv")});
    }

    void wholeFileTakesThePlace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("export.csv"));
        QVERIFY(saveWholeFile(path, older));
        const QByteArray content(40000, 'y');
        QVERIFY(saveWholeFile(path, content));
        QCOMPARE(readAll(path), content);
    }

    void cancelledFileLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.csv"));
        {
            SavedFile file(path);
            QVERIFY(file.open());
            QVERIFY(file.write("half"));
        }
        // The SavedFile was destroyed without commit. Neither its draft nor the target name may
        // remain.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSavedFile)
#include "tst_saved_file.moc"
