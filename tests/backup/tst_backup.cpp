// Making a backup of the live data and returning it: what the archive
// holds, a record being edited, and a returned archive bringing back every
// record while a bad one changes nothing.
#include "base/Registry.h"
#include "base/Strings.h"
#include "backup/Archief.h"
#include "backup/DataBackup.h"
#include "common/FileSizeLimit.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "backup/StoreMigration.h"
#include "common/TestStore.h"
#include "data/FieldValues.h"
#include "data/InitialData.h"
#include "data/Tables.h"
#include "rings/RingFixtures.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace fixtures;

namespace {
// Every record of every table as text, read straight from a database, with
// each value as its field's type: the same text on either engine.
QStringList dump(QSqlDatabase db)
{
    QStringList rows;
    for (const TableDef *table : Tables::all()) {
        QStringList fields;
        for (const FieldDef &f : table->fields)
            fields << QLatin1Char('"') + f.name + QLatin1Char('"');
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY \"ID\"").arg(fields.join(','), table->name))) {
            rows << table->name + QStringLiteral(": unreadable");
            continue;
        }
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < table->fields.size(); ++i)
                values << table->fields.at(i).name + QLatin1Char('=')
                              + FieldValues::fromStored(table->fields.at(i).type, q.value(i)).toString();
            rows << table->name + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

QStringList dumpFile(const QString &file)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dump"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open())
            rows = dump(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dump"));
    return rows;
}

QStringList dumpStore(const StoreLocation &location)
{
    Database db(location);
    return db.isOpen() ? dump(db.sql()) : QStringList{db.errorText()};
}

QStringList dumpLive() { return dump(D1->db().sql()); }

// The last number given out per table.
QStringList sequences(Database &db)
{
    QStringList list;
    for (const TableDef *table : Tables::all())
        list << table->name + QLatin1Char('=') + QString::number(db.lastIssuedId(table->name));
    return list;
}
QStringList sequences() { return sequences(D1->db()); }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
}

void sql(const QString &statement)
{
    QSqlQuery q(D1->db().sql());
    QVERIFY2(q.exec(statement), qPrintable(q.lastError().text() + "\n" + statement));
}

// The database refuses every `event` ("INSERT", "UPDATE") on the table with
// the words given, as a disk that is full would.
void refuse(const QString &event, const QString &table, const QString &words)
{
    if (D1->db().isServer()) {
        sql(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$BEGIN RAISE EXCEPTION '%1'; END$$").arg(words));
        sql(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON \"%2\" FOR EACH ROW EXECUTE FUNCTION refuse()")
                .arg(event, table));
    } else {
        sql(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON \"%2\" BEGIN SELECT RAISE(ABORT, '%3'); END")
                .arg(event, table, words));
    }
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// An archive of the given files, made by the writer.
QByteArray archiveOf(const QList<QPair<QString, QByteArray>> &files)
{
    QByteArray data = Archive::header(int(files.size()));
    for (const auto &f : files)
        data += Archive::directoryEntry(f.first);
    for (const auto &f : files)
        data += le32(quint32(f.second.size())) + f.second;
    return data;
}
} // namespace

class TestBackup : public QObject {
    Q_OBJECT
    TempData *data = nullptr;
    QTemporaryDir out;

    QString archivePath() const { return out.filePath(QStringLiteral("backup.bak")); }

    struct Command {
        int code = -1;
        QString out, err;
        QString both() const { return QStringLiteral("exit %1\nstdout:\n%2\nstderr:\n%3").arg(code).arg(out, err); }
    };
    // The program's "migrate" on this data folder with the data at `database`.
    Command migrate(const QString &database, const QString &target) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOFTMATE_DATABASE"), database);
        // Settings of its own: the English texts, whatever a test stored.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), out.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        QStringList args{QStringLiteral("migrate")};
        if (!target.isEmpty())
            args << QStringLiteral("--to") << target;
        p.start(QFileInfo(qEnvironmentVariable("LOFTMATE_SIMULATOR")).dir().filePath(QStringLiteral("loftmate")), args);
        p.closeWriteChannel();
        Command c;
        if (!p.waitForFinished(120000))
            return c;
        c.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        c.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        c.err = QString::fromLocal8Bit(p.readAllStandardError());
        return c;
    }

    // A club with fanciers, national and international rings, a PIN log
    // entry and changed settings.
    void fillClub()
    {
        setSoftwareType(5);
        addFancier(QStringLiteral("JANSSENS"), QStringLiteral("123456/68"), QStringLiteral("Lier"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"), true);
        addRing(D1->TRingen, QStringLiteral("BE-99-0000002"));
        addFancier(QStringLiteral("PEETERS"));
        addRing(D1->TRingenInt, QStringLiteral("DV-06543-21-1234"), QStringLiteral("11111111"), true,
                QStringLiteral("BLK"));
        QVERIFY(D1->TLogboek->append());
        D1->TLogboek->setValue(QStringLiteral("Pincode"), QStringLiteral("123456"));
        D1->TLogboek->setValue(QStringLiteral("Datum"), QDate(2026, 12, 1));
        QVERIFY(D1->TLogboek->post());
    }

    // The files of the data folder other than the database.
    QStringList otherFiles() const
    {
        QStringList list = QDir(data->folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        list.removeAll(QStringLiteral("loftmate.sqlite"));
        return list;
    }

private slots:
    void init()
    {
        setLanguageBase(englishBase); // the messages are checked in English; one test stores Dutch
        data = new TempData;
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        QFile::remove(archivePath());
    }
    void cleanup()
    {
        delete data;
        data = nullptr;
    }

    void proposedName()
    {
        QCOMPARE(DataBackup::proposedFileName(QDate(2026, 12, 12)), QStringLiteral("backup-2026-12-12.bak"));
        QCOMPARE(DataBackup::proposedPath(QDate(2026, 1, 2)), QDir::home().filePath("backup-2026-01-02.bak"));
    }

    // The archive holds the database as it is stored and the settings kept
    // outside it, and the header counts them.
    void archiveHoldsDatabaseAndSettings()
    {
        fillClub();
        openRegistryKey()->setValue(QStringLiteral("CurrentLanguage"), QStringLiteral("1000"));
        const QStringList before = dumpLive();
        ScriptedMessages messages;
        QVERIFY(DataBackup::makeBackup(*D1, archivePath()));
        QVERIFY(messages.shown.isEmpty());
        // The busy window while it works; on a server its bar follows the records.
        QCOMPARE(messages.busyTexts, QStringList{LangString(1670)});
        QVERIFY(!messages.busyVisible);
        if (TestStore::onServer())
            QCOMPARE(messages.busyProgress.last(), qMakePair(1000, 1000));

        const QByteArray bytes = readFile(archivePath());
        QVERIFY(bytes.startsWith("Tor-vane Backup 002 000015 loftmate.sqlite012 Loftmate.ini"));
        ArchiveReader reader;
        QVERIFY2(reader.read(archivePath()), qPrintable(reader.errorText()));
        const QString unpacked = out.filePath(QStringLiteral("unpacked.sqlite"));
        writeFile(unpacked, reader.entry(DataBackup::databaseEntry())->content);
        QCOMPARE(dumpFile(unpacked), before);
        QVERIFY(reader.entry(DataBackup::settingsEntry())->content.contains("CurrentLanguage=1000"));
    }

    // A fancier being edited is saved before the snapshot: the backup holds
    // what the user sees, and the edit is not lost.
    void pendingEditIsSavedFirst()
    {
        const int id = addFancier(QStringLiteral("JANSSENS"));
        QVERIFY(D1->TSpeler->edit());
        D1->TSpeler->setValue(QStringLiteral("Naam"), QStringLiteral("JANSSENS-PEETERS"));
        ScriptedMessages messages;
        QVERIFY(DataBackup::makeBackup(*D1, archivePath()));
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse);

        ArchiveReader reader;
        QVERIFY(reader.read(archivePath()));
        const QString unpacked = out.filePath(QStringLiteral("unpacked.sqlite"));
        writeFile(unpacked, reader.entry(DataBackup::databaseEntry())->content);
        QVERIFY(dumpFile(unpacked).join('\n').contains(QStringLiteral("ID=%1|MaatschappijID=1|Licentie=|Naam=JANSSENS-PEETERS").arg(id)));
    }

    // An edit the database refuses to save stops the backup: no archive,
    // the reason shown, and the edit still on screen to be put right.
    void refusedPendingEditMakesNoBackup()
    {
        addFancier(QStringLiteral("JANSSENS"));
        refuse(QStringLiteral("UPDATE"), QStringLiteral("Speler"), QStringLiteral("disk full"));
        writeFile(archivePath(), "last week's backup");
        QVERIFY(D1->TSpeler->edit());
        D1->TSpeler->setValue(QStringLiteral("Naam"), QStringLiteral("CHANGED"));
        ScriptedMessages messages;
        QVERIFY(!DataBackup::makeBackup(*D1, archivePath()));
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY(messages.shown.at(0).text.contains(QStringLiteral("disk full")));
        QCOMPARE(messages.shown.at(1).caption, LangString(13));
        QCOMPARE(readFile(archivePath()), QByteArray("last week's backup"));
        QVERIFY(D1->TSpeler->isEditing());
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("CHANGED"));
    }

    void folderThatCannotBeWritten()
    {
        writeFile(out.filePath(QStringLiteral("plain")), "x");
        ScriptedMessages messages;
        QVERIFY(!DataBackup::makeBackup(*D1, out.filePath(QStringLiteral("plain/backup.bak"))));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().text, LangString(12));
    }

    // A second program holding the database locked for writing: the
    // snapshot waits a while, then the backup fails with its message and
    // leaves no archive.
    void backupWhileLockedBySecondConnection()
    {
        if (TestStore::onServer())
            QSKIP("a server lets a snapshot read beside a writer: only a file can be locked");
        addFancier(QStringLiteral("JANSSENS"));
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(data->databaseFile());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            ScriptedMessages messages;
            QVERIFY(!DataBackup::makeBackup(*D1, archivePath()));
            QCOMPARE(messages.shown.size(), 1);
            QVERIFY(messages.shown.first().text.startsWith(LangString(12)));
            QVERIFY(!QFile::exists(archivePath()));
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        ScriptedMessages messages;
        QVERIFY(DataBackup::makeBackup(*D1, archivePath()));
    }

    // A good archive brings back every record of every table, keeps the
    // replaced data as a safety copy, and new records follow the returned ones.
    void restoreBringsBackEveryRecord()
    {
        fillClub();
        ScriptedMessages messages;
        QVERIFY(DataBackup::makeBackup(*D1, archivePath()));
        const QStringList backedUp = dumpLive();
        const QStringList sequencesBackedUp = sequences();

        // Meanwhile: a fancier deleted, rings added, the settings changed.
        D1->TSpeler->first();
        QVERIFY(D1->TSpeler->remove());
        addFancier(QStringLiteral("VERMEULEN"));
        addRing(D1->TRingen, QStringLiteral("NL-20-0000001"));
        addRing(D1->TRingen, QStringLiteral("NL-20-0000002"));
        setSoftwareType(0);
        const QStringList replaced = dumpLive();
        QVERIFY(replaced != backedUp);

        QString safetyCopy;
        QVERIFY2(DataBackup::restoreBackup(*D1, archivePath(), &safetyCopy), qPrintable(messages.texts().join('\n')));
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(dumpLive(), backedUp);
        QCOMPARE(QFileInfo(safetyCopy).absolutePath(), QFileInfo(data->databaseFile()).absolutePath());
        QVERIFY(safetyCopy.endsWith(QStringLiteral(".bak")));
        QCOMPARE(otherFiles(), QStringList{QFileInfo(safetyCopy).fileName()});

        // The data module shows the returned data.
        QCOMPARE(D1->softwareType(), 5);
        QCOMPARE(D1->TSpeler->recordCount(), 2);
        QVERIFY(D1->TSpeler->locate(QStringLiteral("Naam"), QStringLiteral("JANSSENS")));
        QCOMPARE(shownRings(D1->TRingen), (QStringList{"BE-98-1234567", "BE-99-0000002"}));
        // New records are numbered as they would have been after the backup.
        QCOMPARE(sequences(), sequencesBackedUp);

        // And so does a data module opened afresh, as at the next start.
        const QStringList now = dumpLive();
        data->close();
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        QCOMPARE(dumpLive(), now);

        // The data kept before is a backup archive: returning it undoes the restore.
        QVERIFY2(DataBackup::restoreBackup(*D1, safetyCopy), qPrintable(messages.texts().join('\n')));
        QCOMPARE(dumpLive(), replaced);
        QCOMPARE(D1->softwareType(), 0);
    }

    // What a killed restore or a safety copy cut off leaves in the data
    // folder goes at the next start; a whole safety copy stays.
    void leftoversOfAKilledRestoreGo()
    {
        const QDir folder(data->folder());
        QVERIFY(folder.mkpath(QStringLiteral("restore-Ab12Cd/before")));
        writeFile(folder.filePath(QStringLiteral("restore-Ab12Cd/loftmate.sqlite")), QByteArray(4096, 'x'));
        writeFile(folder.filePath(QStringLiteral("loftmate-before-restore-20261201-101010.sqlite")), "half");
        writeFile(folder.filePath(QStringLiteral("loftmate-before-restore-20261201-101010.sqlite-journal")), "j");
        writeFile(folder.filePath(QStringLiteral("loftmate-before-import-20261130-090909.sqlite")), "whole");
        writeFile(folder.filePath(QStringLiteral("loftmate-before-restore-20261129-080808.bak")), "whole");
        DataBackup::removeLeftovers(data->folder());
        QCOMPARE(otherFiles(), (QStringList{QStringLiteral("loftmate-before-import-20261130-090909.sqlite"),
                                            QStringLiteral("loftmate-before-restore-20261129-080808.bak")}));
    }

    // The disk runs full while the current data is kept: the restore is
    // refused, the data is as it was and no part of a copy stays behind.
    void safetyCopyOnAFullDiskLeavesNothing()
    {
        ScriptedMessages messages;
        QVERIFY(DataBackup::makeBackup(*D1, archivePath()));
        const qint64 backupSize = QFileInfo(archivePath()).size();
        // Meanwhile the club grew well past the backup's size.
        addFancier(QStringLiteral("VERMEULEN"));
        for (int i = 0; i < 400; ++i)
            addRing(D1->TRingen, QStringLiteral("NL-20-%1").arg(1000000 + i));
        const QStringList current = dumpLive();
        messages.clear();
        {
            FileSizeLimit fullDisk(rlim_t(backupSize + 4096));
            if (!fullDisk.applied())
                QSKIP("the file size limit cannot be set here");
            QVERIFY(!DataBackup::restoreBackup(*D1, archivePath()));
        }
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().text.contains(QStringLiteral("safety copy")), qPrintable(messages.shown.first().text));
        QCOMPARE(dumpLive(), current);
        QCOMPARE(otherFiles(), QStringList());
    }

    // The disk runs full in the middle of the replacement: the message says
    // why, once, with no word of a rollback that the database had already
    // made itself.
    void replacementOnAFullDiskSaysWhyOnce()
    {
        if (TestStore::onServer())
            QSKIP("the records are on the server, not on the small disk of the data folder");
        // The data folder on a small disk of its own.
        data->close();
        const QString folder = data->folder();
        if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=16m", "tmpfs", folder}) != 0)
            QSKIP("a small disk cannot be mounted here (the test needs root)");
        auto unmount = qScopeGuard([&] {
            data->close();
            QProcess::execute(QStringLiteral("umount"), {"-l", folder});
        });
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        ScriptedMessages messages;
        addFancier(QStringLiteral("JANSSENS"));
        for (int i = 0; i < 1500; ++i)
            addRing(D1->TRingen, QStringLiteral("BE-20-%1").arg(1000000 + i));
        QVERIFY(DataBackup::makeBackup(*D1, archivePath()));
        const qint64 returned = QFileInfo(data->databaseFile()).size();
        sql(QStringLiteral("DELETE FROM ringen"));
        sql(QStringLiteral("VACUUM"));
        const QStringList current = dumpLive();
        const qint64 now = QFileInfo(data->databaseFile()).size();
        // Room for the unpacked archive and the safety copy, and for half
        // of what the returned records add to the database.
        const QStorageInfo disk(folder);
        const qint64 room = returned + 3 * now + (returned - now) / 2;
        writeFile(QDir(folder).filePath(QStringLiteral("filler")), QByteArray(disk.bytesAvailable() - room, 'f'));
        messages.clear();
        QVERIFY(!DataBackup::restoreBackup(*D1, archivePath()));
        QCOMPARE(messages.shown.size(), 1);
        const QString said = messages.shown.first().text;
        QVERIFY2(said.contains(QStringLiteral("The data is as it was")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("no transaction is active")), qPrintable(said));
        QCOMPARE(dumpLive(), current);
    }

    void refusedArchiveChangesNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("size field altered") << "size";
        QTest::newRow("database pages altered") << "pages";
        QTest::newRow("header altered") << "header";
        QTest::newRow("foreign archive of table files") << "foreign";
        QTest::newRow("not a database inside") << "notDatabase";
        QTest::newRow("a table missing") << "tableMissing";
        QTest::newRow("a field missing") << "fieldMissing";
        QTest::newRow("no settings record") << "noSettings";
        QTest::newRow("two settings records") << "twoSettings";
        QTest::newRow("no club") << "noClub";
    }
    // A damaged, truncated or foreign archive is refused with a message and
    // changes nothing: no record, no safety copy, nothing left behind.
    void refusedArchiveChangesNothing()
    {
        QFETCH(QString, damage);
        fillClub();
        ScriptedMessages messages;
        QVERIFY(DataBackup::makeBackup(*D1, archivePath()));
        QByteArray bytes = readFile(archivePath());
        ArchiveReader reader;
        QVERIFY(reader.read(archivePath()));
        const QByteArray database = reader.entry(DataBackup::databaseEntry())->content;
        const QByteArray settings = reader.entry(DataBackup::settingsEntry())->content;

        auto alteredDatabase = [&](const QString &statement) {
            const QString file = out.filePath(QStringLiteral("altered.sqlite"));
            QFile::remove(file);
            writeFile(file, database);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alter"));
                db.setDatabaseName(file);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(statement));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("alter"));
            bytes = archiveOf({{DataBackup::databaseEntry(), readFile(file)}, {DataBackup::settingsEntry(), settings}});
        };

        if (damage == QLatin1String("truncated")) {
            bytes.chop(bytes.size() / 3);
        } else if (damage == QLatin1String("size")) {
            const int at = int(Archive::header(2).size() + Archive::directoryEntry(DataBackup::databaseEntry()).size()
                               + Archive::directoryEntry(DataBackup::settingsEntry()).size());
            bytes[at] = char(bytes[at] + 1);
        } else if (damage == QLatin1String("pages")) {
            // The b-tree pages after the first, overwritten in the middle.
            QByteArray broken = database;
            for (qsizetype i = 4096; i < broken.size(); i += 4096)
                broken.replace(i, 16, QByteArray(16, '\x5a'));
            bytes = archiveOf({{DataBackup::databaseEntry(), broken}, {DataBackup::settingsEntry(), settings}});
        } else if (damage == QLatin1String("header")) {
            bytes.replace(0, 8, "Backup!!");
        } else if (damage == QLatin1String("foreign")) {
            bytes = archiveOf({{"STRUCT.VAL", "x"}, {"SETTINGS.DB", "y"}, {"SPELER.DB", database}});
        } else if (damage == QLatin1String("notDatabase")) {
            bytes = archiveOf({{DataBackup::databaseEntry(), QByteArray(8192, 'x')}, {DataBackup::settingsEntry(), settings}});
        } else if (damage == QLatin1String("tableMissing")) {
            alteredDatabase(QStringLiteral("DROP TABLE logboek"));
        } else if (damage == QLatin1String("fieldMissing")) {
            alteredDatabase(QStringLiteral("ALTER TABLE ringenint DROP COLUMN Color"));
        } else if (damage == QLatin1String("noSettings")) {
            alteredDatabase(QStringLiteral("DELETE FROM settings"));
        } else if (damage == QLatin1String("twoSettings")) {
            alteredDatabase(QStringLiteral("INSERT INTO settings (TypeSoftware) SELECT TypeSoftware FROM settings"));
        } else if (damage == QLatin1String("noClub")) {
            alteredDatabase(QStringLiteral("DELETE FROM Maatschappij"));
        }
        writeFile(archivePath(), bytes);

        // Meanwhile the data changed: that is what must stay.
        addFancier(QStringLiteral("VERMEULEN"));
        addRing(D1->TRingen, QStringLiteral("NL-20-0000001"));
        const QStringList current = dumpLive();
        messages.clear();
        QVERIFY(!DataBackup::restoreBackup(*D1, archivePath()));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().caption, LangString(93));
        QVERIFY(messages.shown.first().text.contains(QStringLiteral("Nothing has been changed")));
        QCOMPARE(dumpLive(), current);
        QCOMPARE(otherFiles(), QStringList());
        QCOMPARE(D1->TSpeler->recordCount(), 3);
    }

    // The database refuses the replacement half-way: every table stays as it
    // was, and the cursors show it.
    void refusedReplacementChangesNothing()
    {
        fillClub();
        ScriptedMessages messages;
        QVERIFY(DataBackup::makeBackup(*D1, archivePath()));
        addFancier(QStringLiteral("VERMEULEN"));
        addRing(D1->TRingen, QStringLiteral("NL-20-0000001"));
        refuse(QStringLiteral("INSERT"), QStringLiteral("logboek"), QStringLiteral("disk full"));
        const QStringList current = dumpLive();
        const QStringList numbers = sequences();
        messages.clear();
        QVERIFY(!DataBackup::restoreBackup(*D1, archivePath()));
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown.first().text.contains(QStringLiteral("disk full")));
        QVERIFY(messages.shown.first().text.contains(QStringLiteral("The data is as it was")));
        QCOMPARE(dumpLive(), current);
        QCOMPARE(D1->TSpeler->recordCount(), 3);
        QCOMPARE(shownRings(D1->TRingen), QStringList{"NL-20-0000001"});
        // The numbering of new records is as it was too: none is given twice.
        QCOMPARE(sequences(), numbers);
        const qint64 last = D1->db().lastIssuedId(QStringLiteral("Speler"));
        QCOMPARE(addFancier(QStringLiteral("DE SMET")), int(last + 1));
    }

    // A second program holding the database locked: the replacement is
    // refused and nothing changes.
    void lockHeldBySecondConnection()
    {
        if (TestStore::onServer())
            QSKIP("a server makes the restore wait for the other's transaction; only a file lock refuses it");
        fillClub();
        ScriptedMessages messages;
        QVERIFY(DataBackup::makeBackup(*D1, archivePath()));
        addFancier(QStringLiteral("VERMEULEN"));
        const QStringList current = dumpLive();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(data->databaseFile());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(q.exec(QStringLiteral("UPDATE Speler SET Naam = 'OTHER' WHERE Naam = 'VERMEULEN'")));
            messages.clear();
            QVERIFY(!DataBackup::restoreBackup(*D1, archivePath()));
            QCOMPARE(messages.shown.size(), 1);
            QVERIFY(messages.shown.first().text.contains(QStringLiteral("The data is as it was")));
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QCOMPARE(dumpLive(), current);
    }

    void returnBackupAsksFirst()
    {
        fillClub();
        ScriptedMessages messages;
        QVERIFY(DataBackup::makeBackup(*D1, archivePath()));
        addFancier(QStringLiteral("VERMEULEN"));
        const QStringList current = dumpLive();

        messages.clear();
        messages.answer(Answer::No);
        QVERIFY(!DataBackup::returnBackup(*D1, archivePath()));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().buttons, Buttons::YesNo);
        QCOMPARE(messages.shown.first().defaultButton, std::optional<Answer>(Answer::No)); // Enter replaces nothing
        QCOMPARE(dumpLive(), current);
        QCOMPARE(otherFiles(), QStringList());

        messages.clear();
        messages.answer(Answer::Yes);
        QVERIFY(DataBackup::returnBackup(*D1, archivePath()));
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY(messages.shown.last().text.contains(QStringLiteral("start it again")));
        QVERIFY(messages.shown.last().text.contains(QDir::toNativeSeparators(data->folder())));
        QVERIFY(dumpLive() != current);
    }

    // An archive made on SQLite returns onto a server and, made there again,
    // back onto SQLite with every record equal, IDs included; after each
    // restore a new record gets the number that follows the returned ones.
    void archiveTravelsBetweenEngines()
    {
        if (!TestStore::onServer())
            QSKIP("needs the test database server");
        // A club kept in the SQLite file of a folder of its own.
        const QByteArray server = qgetenv("LOFTMATE_DATABASE");
        auto onServer = [&] {
            qputenv("LOFTMATE_DATABASE", server);
            D1 = &data->d1();
        };
        auto back = qScopeGuard(onServer);
        QTemporaryDir fileFolder;
        qputenv("LOFTMATE_DATABASE", "sqlite");
        TD1 onFile;
        D1 = &onFile;
        QCOMPARE(onFile.open(fileFolder.path()), TD1::OpenResult::Ready);
        fillClub();
        D1->TSpeler->first();
        QVERIFY(D1->TSpeler->remove()); // a gap in the numbers
        ScriptedMessages messages;
        QVERIFY(DataBackup::makeBackup(onFile, archivePath()));
        const QStringList onSqlite = dumpLive();
        const QStringList sqliteNumbers = sequences();
        const qint64 lastFancier = onFile.db().lastIssuedId(QStringLiteral("Speler"));

        onServer();
        QVERIFY2(DataBackup::restoreBackup(*D1, archivePath()), qPrintable(messages.texts().join('\n')));
        QCOMPARE(dumpLive(), onSqlite);
        QCOMPARE(sequences(), sqliteNumbers);
        const int fresh = addFancier(QStringLiteral("VERMEULEN"));
        QCOMPARE(fresh, int(lastFancier + 1));
        const QStringList onPostgres = dumpLive();

        const QString second = out.filePath(QStringLiteral("server.bak"));
        QVERIFY(DataBackup::makeBackup(*D1, second));
        qputenv("LOFTMATE_DATABASE", "sqlite");
        D1 = &onFile;
        QVERIFY2(DataBackup::restoreBackup(onFile, second), qPrintable(messages.texts().join('\n')));
        QCOMPARE(dumpLive(), onPostgres);
        QCOMPARE(addFancier(QStringLiteral("DE SMET")), fresh + 1);
        QVERIFY(messages.shown.isEmpty());
    }

    // The club moves from the server into the data folder's file, and from
    // there into a new database on a server: every record with its ID and
    // every table's numbering; the command says what it copied and how to
    // switch.
    void migrateBothWays()
    {
        if (!TestStore::onServer())
            QSKIP("needs the test database server");
        fillClub();
        const QString server = qEnvironmentVariable("LOFTMATE_DATABASE");
        const QStringList original = dumpLive();
        const QStringList numbers = sequences();
        const QHash<QString, qint64> counts = StoreCopy::countRecords(D1->db());

        Command toFile = migrate(server, QStringLiteral("sqlite"));
        QVERIFY2(toFile.code == 0, qPrintable(toFile.both()));
        QVERIFY2(toFile.err.isEmpty(), qPrintable(toFile.both()));
        for (const TableDef *t : Tables::all())
            QVERIFY2(toFile.out.contains(QStringLiteral("  %1: %2\n").arg(t->name).arg(counts.value(t->name))),
                     qPrintable(toFile.out));
        QVERIFY2(toFile.out.contains(QStringLiteral("LOFTMATE_DATABASE=sqlite")), qPrintable(toFile.out));
        QCOMPARE(dumpFile(data->databaseFile()), original);
        {
            Database file(data->databaseFile());
            QCOMPARE(sequences(file), numbers);
        }

        const StoreLocation target = TestStore::freshServerDatabase();
        Command toServer = migrate(QStringLiteral("sqlite"), target.connectionText());
        QVERIFY2(toServer.code == 0, qPrintable(toServer.both()));
        QVERIFY2(toServer.out.contains(QStringLiteral("LOFTMATE_DATABASE=") + target.connectionText()), qPrintable(toServer.out));
        QCOMPARE(dumpStore(target), original);
        Database moved(target);
        QCOMPARE(sequences(moved), numbers);
        QCOMPARE(dumpLive(), original); // the source is as it was
    }

    // A large club is told how far the copy has come, a tenth at a time.
    void migrateOfALargeClubShowsProgress()
    {
        if (!TestStore::onServer())
            QSKIP("needs the test database server");
        sql(QStringLiteral("INSERT INTO ringen (\"SpelerID\", \"Volgnr\", \"DBRing\", \"Geslacht\") "
                           "SELECT 1, g, 'BE-20-' || g, false FROM generate_series(1, 25000) AS g"));
        const Command toFile = migrate(qEnvironmentVariable("LOFTMATE_DATABASE"), QStringLiteral("sqlite"));
        QVERIFY2(toFile.code == 0, qPrintable(toFile.both()));
        QCOMPARE(toFile.err, QStringLiteral("0%\n10%\n20%\n30%\n40%\n50%\n60%\n70%\n80%\n90%\n100%\n"));
        QVERIFY(toFile.out.contains(QStringLiteral("  ringen: 25000\n")));
    }

    // The store in use is no target, and a command without one is told its usage.
    void migrateNeedsAnotherTarget()
    {
        const QString inUse = TestStore::onServer() ? qEnvironmentVariable("LOFTMATE_DATABASE") : QStringLiteral("sqlite");
        const QStringList before = dumpLive();
        const Command same = migrate(inUse, inUse);
        QVERIFY2(same.code == 1, qPrintable(same.both()));
        QVERIFY2(same.err.contains(QStringLiteral("is already kept in")), qPrintable(same.both()));
        QVERIFY(same.out.isEmpty());
        QCOMPARE(dumpLive(), before);
        const Command none = migrate(inUse, QString());
        QVERIFY2(none.code == 2 && none.err.contains(QStringLiteral("usage: loftmate migrate --to")), qPrintable(none.both()));
    }

    // A target that holds tables already is refused with a message, and
    // nothing changes on either side.
    void migrateRefusesATargetWithData()
    {
        if (!TestStore::onServer())
            QSKIP("needs the test database server");
        fillClub();
        const QStringList original = dumpLive();
        {
            Database file(data->databaseFile());
            file.execStatement(QStringLiteral("CREATE TABLE notes (x TEXT)"));
        }
        const QByteArray fileBefore = readFile(data->databaseFile());
        const StoreLocation other = TestStore::freshServerDatabase();
        {
            Database db(other);
            InitialData::create(db);
        }
        const QStringList otherBefore = dumpStore(other);

        ScriptedMessages messages;
        QVERIFY(!StoreMigration::migrate(D1->db().location(), StoreLocation::sqliteFile(data->databaseFile())));
        QVERIFY(!StoreMigration::migrate(D1->db().location(), other));
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY2(messages.shown.at(0).text.contains(QStringLiteral("is not empty: it already holds the tables notes.")),
                 qPrintable(messages.shown.at(0).text));
        QVERIFY2(messages.shown.at(1).text.contains(QStringLiteral("is not empty: it already holds the tables settings, Maatschappij")),
                 qPrintable(messages.shown.at(1).text));
        QCOMPARE(readFile(data->databaseFile()), fileBefore);
        QCOMPARE(dumpStore(other), otherBefore);
        QCOMPARE(dumpLive(), original);
    }

    // A copy that fails half-way leaves the target as empty as it was: a
    // server database without tables, no file in the data folder.
    void failedMigrationLeavesTheTargetEmpty()
    {
        if (!TestStore::onServer())
            QSKIP("needs the test database server");
        fillClub();
        // An older file whose PIN log holds more than the server takes: the
        // last table copied fails.
        const QString older = out.filePath(QStringLiteral("older.sqlite"));
        QString error;
        QVERIFY2(StoreCopy::snapshotInto(D1->db().location(), older, &error), qPrintable(error));
        Database(older).execStatement(QStringLiteral("INSERT INTO logboek (Pincode) VALUES ('1234567890')"));
        const StoreLocation target = TestStore::freshServerDatabase();
        ScriptedMessages messages;
        qint64 copied = 0;
        QVERIFY(!StoreMigration::migrate(StoreLocation::sqliteFile(older), target,
                                         [&](qint64 done, qint64) { copied = done; }));
        QVERIFY(copied > 0); // records were written before it failed
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().text.contains(QStringLiteral("failed and has been undone")),
                 qPrintable(messages.shown.first().text));
        QVERIFY2(messages.shown.first().text.contains(QStringLiteral("too long")), qPrintable(messages.shown.first().text));
        QCOMPARE(Database(target).tableNames(), QStringList());

        // A server that drops the records of one table without a word (a
        // rule its keeper put there): the counts tell, and nothing is kept.
        const StoreLocation losing = TestStore::freshServerDatabase();
        {
            Database db(losing);
            QSqlQuery q(db.sql());
            for (const char *statement :
                 {"CREATE FUNCTION skip_row() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NULL; END$$",
                  "CREATE FUNCTION on_create() RETURNS event_trigger LANGUAGE plpgsql AS $$DECLARE r record; BEGIN "
                  "FOR r IN SELECT * FROM pg_event_trigger_ddl_commands() WHERE object_identity = 'public.logboek' LOOP "
                  "EXECUTE 'CREATE TRIGGER skip BEFORE INSERT ON public.logboek FOR EACH ROW EXECUTE FUNCTION skip_row()'; "
                  "END LOOP; END$$",
                  "CREATE EVENT TRIGGER lose_rows ON ddl_command_end WHEN TAG IN ('CREATE TABLE') EXECUTE FUNCTION on_create()"})
                QVERIFY2(q.exec(QString::fromLatin1(statement)), qPrintable(q.lastError().text()));
        }
        messages.clear();
        QVERIFY(!StoreMigration::migrate(D1->db().location(), losing));
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().text.contains(QStringLiteral("The table logboek holds 0 records in the copy but 1 in the data copied.")),
                 qPrintable(messages.shown.first().text));
        QCOMPARE(Database(losing).tableNames(), QStringList());

        // Into the data folder's file on a disk that runs full.
        for (int i = 0; i < 300; ++i)
            addRing(D1->TRingen, QStringLiteral("NL-20-%1").arg(1000000 + i));
        messages.clear();
        {
            FileSizeLimit fullDisk(48 * 1024);
            if (!fullDisk.applied())
                QSKIP("the file size limit cannot be set here");
            QVERIFY(!StoreMigration::migrate(D1->db().location(), StoreLocation::sqliteFile(data->databaseFile())));
        }
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().text.contains(QStringLiteral("failed and has been undone")),
                 qPrintable(messages.shown.first().text));
        QCOMPARE(otherFiles(), QStringList());
        QVERIFY(!QFile::exists(data->databaseFile()));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
