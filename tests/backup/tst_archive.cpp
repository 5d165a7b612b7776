// The archive file byte for byte, the writer's failures and their messages,
// and the reader's refusal of anything but a whole archive.
#include "base/Strings.h"
#include "backup/Archief.h"
#include "common/FileSizeLimit.h"
#include "common/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
// Four bytes, least significant first, as the archive stores each file size; e.g. 3 gives 03 00 00
// 00.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A failing QVERIFY or QCOMPARE here returns only from this helper; the test that called it is
// marked failed but keeps running.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
}

// A missing or unreadable file gives an empty array, so the caller's comparison fails.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using Files = QList<QPair<QString, QByteArray>>;
} // namespace

// Registers Files so it can be a QTest data column.
Q_DECLARE_METATYPE(Files)

class TestArchive : public QObject {
    Q_OBJECT

    QTemporaryDir source_, target_;
    QString archivePath() const { return target_.filePath(QStringLiteral("club.bak")); }

    // Writes the files into the source folder and archives them in order.
    bool archive(const Files &files)
    {
        // Each file is written to the source folder before WriteArchive runs, which is handed the
        // names and the folder to read them from.
        ArchiveWriter writer;
        for (const auto &[name, content] : files) {
            writeFile(source_.filePath(name), content);
            writer.AddFile(name);
        }
        writer.SetSourceDir(source_.path());
        writer.SetArchiveName(archivePath());
        return writer.WriteArchive();
    }

private slots:
    // Empties both temporary folders before each test and makes them again, so entry lists and
    // older archives come only from the current test.
    void init()
    {
        for (const QTemporaryDir *dir : {&source_, &target_}) {
            QDir(dir->path()).removeRecursively();
            QDir().mkpath(dir->path());
        }
    }

    void exactBytes_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QByteArray>("expected");

        // The bytes show the layout: the header with file count and volume as three digits each,
        // then each name as a three-digit length, a space and the name, then per file a 32-bit
        // little-endian size and its content.
        QTest::newRow("two names back to back")
            << Files{{"STRUCT.VAL", "ab"}, {"SETTINGS.DB", "xyz"}}
            << QByteArray("Tor-vane Backup 002 000" "010 STRUCT.VAL" "011 SETTINGS.DB") + le32(2) + "ab" + le32(3)
                   + "xyz";
        // An empty file gets a size of zero and no content bytes, so the next size follows at
        // once.
        QTest::newRow("empty file: size 0, then the next size at once")
            << Files{{"A.DB", ""}, {"B.DB", "q"}}
            << QByteArray("Tor-vane Backup 002 000" "004 A.DB" "004 B.DB") + le32(0) + le32(1) + "q";
        // With no files only the header is written, count 000.
        QTest::newRow("no files") << Files{} << QByteArray("Tor-vane Backup 000 000");
        QByteArray bytes(300, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i); // every byte value, zeros and line ends included
        QTest::newRow("content unchanged")
            << Files{{"loftmate.sqlite", bytes}}
            << QByteArray("Tor-vane Backup 001 000" "015 loftmate.sqlite") + le32(300) + bytes;
    }
    void exactBytes()
    {
        QFETCH(Files, files);
        QFETCH(QByteArray, expected);
        ScriptedMessages messages;
        QVERIFY(archive(files));
        QCOMPARE(readFile(archivePath()), expected);
        QVERIFY(messages.shown.isEmpty());
    }

    void headerCountsThirtySixFiles()
    {
        Files files;
        for (int i = 0; i < 36; ++i)
            files.append({QStringLiteral("F%1.DB").arg(i), QByteArray::number(i)});
        ScriptedMessages messages;
        QVERIFY(archive(files));
        const QByteArray data = readFile(archivePath());
        // A count of 36 is written as "036", and the name entries follow one another with no
        // separator.
        QVERIFY(data.startsWith("Tor-vane Backup 036 000005 F0.DB005 F1.DB"));
    }

    // A file larger than one copy step, and its size field in little-endian order.
    void largeFileSizeField()
    {
        QByteArray big(200000 + 7, 'z');
        big[0] = 'a';
        big[big.size() - 1] = 'e';
        ScriptedMessages messages;
        QVERIFY(archive({{"SPELER.DB", big}}));
        const QByteArray data = readFile(archivePath());
        // The size field starts right after the header and the one name entry.
        const int sizeAt = int(QByteArray("Tor-vane Backup 001 000" "009 SPELER.DB").size());
        // 200007 is 0x00030D47, stored low byte first as 47 0d 03 00.
        QCOMPARE(data.mid(sizeAt, 4), QByteArray::fromHex("470d0300")); // 200007
        QCOMPARE(data.mid(sizeAt + 4), big);
    }

    // The disk runs full in the middle of the archive: below and above the
    // size the file device buffers. The older archive stays whole.
    void fullDiskKeepsTheOlderArchive_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("small file") << 3000;
        QTest::newRow("large file") << 200000;
    }
    void fullDiskKeepsTheOlderArchive()
    {
        QFETCH(int, size);
        // An older archive is made first, to check that it survives the failed run unchanged.
        QVERIFY(archive({{QStringLiteral("OLD.DB"), "older"}}));
        const QByteArray older = readFile(archivePath());
        writeFile(source_.filePath(QStringLiteral("A.DB")), QByteArray(size, 'a'));
        ScriptedMessages messages;
        ArchiveWriter writer;
        writer.AddFile(QStringLiteral("A.DB"));
        writer.SetSourceDir(source_.path());
        writer.SetArchiveName(archivePath());
        {
            // While fullDisk is in scope the write fails past 1000 bytes, below both the 3000 and
            // the 200000 byte file; where the limit cannot be applied the test is skipped.
            FileSizeLimit fullDisk(1000);
            if (!fullDisk.applied())
                QSKIP("the file size limit cannot be set here");
            QVERIFY(!writer.WriteArchive());
        }
        QCOMPARE(readFile(archivePath()), older);
        // Only club.bak is left in the target folder, so the failed run leaves no partial file
        // beside it.
        QCOMPARE(QDir(target_.path()).entryList(QDir::Files), QStringList{QStringLiteral("club.bak")});
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().text, LangString(15));
    }

    void folderThatCannotBeWritten()
    {
        // A folder below a plain file can be made by nobody, root included.
        writeFile(target_.filePath(QStringLiteral("plain")), "x");
        ScriptedMessages messages;
        ArchiveWriter writer;
        writeFile(source_.filePath(QStringLiteral("A.DB")), "a");
        writer.AddFile(QStringLiteral("A.DB"));
        writer.SetSourceDir(source_.path());
        writer.SetArchiveName(target_.filePath(QStringLiteral("plain/backup.bak")));
        // The writer fails with one message, LangString(12) under caption LangString(13).
        QVERIFY(!writer.WriteArchive());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().text, LangString(12));
        QCOMPARE(messages.shown.first().caption, LangString(13));
    }

    // A missing file stops the run with its name, and an older archive of
    // the same name is left whole.
    void missingSourceFile()
    {
        writeFile(archivePath(), "the backup of last week");
        writeFile(source_.filePath(QStringLiteral("A.DB")), "a");
        ScriptedMessages messages;
        ArchiveWriter writer;
        writer.AddFile(QStringLiteral("A.DB"));
        writer.AddFile(QStringLiteral("SPELER.XG0"));
        writer.SetSourceDir(source_.path());
        writer.SetArchiveName(archivePath());
        QVERIFY(!writer.WriteArchive());
        QCOMPARE(messages.shown.size(), 1);
        // The message is LangString(16), the file's native path and LangString(17), under caption
        // LangString(13).
        QCOMPARE(messages.shown.first().text,
                 LangString(16) + QDir::toNativeSeparators(source_.filePath(QStringLiteral("SPELER.XG0")))
                     + LangString(17));
        QCOMPARE(messages.shown.first().caption, LangString(13));
        QCOMPARE(readFile(archivePath()), QByteArray("the backup of last week"));
        QCOMPARE(QDir(target_.path()).entryList(QDir::Files), QStringList{QStringLiteral("club.bak")});
    }

    void readBack()
    {
        ScriptedMessages messages;
        // Content with an embedded zero byte and an empty file must both read back unchanged.
        QVERIFY(archive({{"loftmate.sqlite", QByteArray("db\0bytes", 8)}, {"Loftmate.ini", ""}}));
        ArchiveReader reader;
        QVERIFY2(reader.read(archivePath()), qPrintable(reader.errorText()));
        QCOMPARE(reader.entries().size(), 2);
        QCOMPARE(reader.entries().at(0).name, QStringLiteral("loftmate.sqlite"));
        QCOMPARE(reader.entries().at(0).content, QByteArray("db\0bytes", 8));
        // Lookup by name ignores case, so LOFTMATE.INI finds Loftmate.ini; a name not in the
        // archive gives null.
        QCOMPARE(reader.entry(QStringLiteral("LOFTMATE.INI"))->content, QByteArray());
        QVERIFY(!reader.entry(QStringLiteral("SPELER.DB")));
    }

    // Every cut of a good archive is refused, down to a bare header.
    void truncatedIsRefused()
    {
        ScriptedMessages messages;
        QVERIFY(archive({{"A.DB", "abc"}, {"B.DB", "de"}}));
        const QByteArray whole = readFile(archivePath());
        // Every prefix from 0 bytes to one byte short of the whole file is tried; each must fail
        // with no entries and a non-empty errorText.
        for (qsizetype length = 0; length < whole.size(); ++length) {
            writeFile(archivePath(), whole.left(length));
            ArchiveReader reader;
            QVERIFY2(!reader.read(archivePath()), qPrintable(QString::number(length)));
            QVERIFY(reader.entries().isEmpty());
            QVERIFY(!reader.errorText().isEmpty());
        }
    }

    void damagedIsRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Most rows change one thing in this valid one-file archive.
        const QByteArray good = QByteArray("Tor-vane Backup 001 000" "004 A.DB") + le32(3) + "abc";
        QTest::newRow("byte after the last file") << good + "x";
        QTest::newRow("size larger than the rest")
            << QByteArray("Tor-vane Backup 001 000" "004 A.DB") + le32(4) + "abc";
        QTest::newRow("other maker") << QByteArray(good).replace("Tor-vane", "Tor_vane");
        // A volume number other than 000 is refused.
        QTest::newRow("second volume") << QByteArray(good).replace("001 000", "001 001");
        QTest::newRow("count not digits") << QByteArray(good).replace("001 000", "0x1 000");
        QTest::newRow("name length wrong") << QByteArray(good).replace("004 A.DB", "005 A.DB");
        QTest::newRow("name leaves the folder")
            << QByteArray("Tor-vane Backup 001 000" "007 ../A.DB") + le32(3) + "abc";
        // A zero-length name is refused even with a zero size.
        QTest::newRow("empty name") << QByteArray("Tor-vane Backup 001 000" "000 ") + le32(0);
        // A file of another kind, here an SQLite header padded with zeros, is refused.
        QTest::newRow("not an archive") << QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\0');
    }
    void damagedIsRefused()
    {
        QFETCH(QByteArray, data);
        writeFile(archivePath(), data);
        ArchiveReader reader;
        QVERIFY(!reader.read(archivePath()));
        QVERIFY(reader.entries().isEmpty());
        QVERIFY(!reader.errorText().isEmpty());
    }

    void missingArchiveIsRefused()
    {
        ArchiveReader reader;
        // An archive that does not exist fails with an error text.
        QVERIFY(!reader.read(target_.filePath(QStringLiteral("none.bak"))));
        QVERIFY(!reader.errorText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
