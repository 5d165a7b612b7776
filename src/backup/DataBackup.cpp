#include "backup/DataBackup.h"

#include "base/Messages.h"
#include "base/Registry.h"
#include "base/SavedFile.h"
#include "base/Strings.h"
#include "backup/Archief.h"
#include "data/Data1.h"
#include "data/StoreCopy.h"
#include "data/Tables.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {
QAtomicInt sideCounter;

// A connection of its own that reads an archive's database file.
class SideConnection {
public:
    explicit SideConnection(const QString &file)
        : name_(QStringLiteral("loftmate-backup-%1").arg(sideCounter.fetchAndAddRelaxed(1)))
    {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(file);
        db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db_.open())
            error_ = db_.lastError().text();
    }
    ~SideConnection()
    {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    bool isOpen() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QSqlDatabase &db() { return db_; }

private:
    QString name_;
    QSqlDatabase db_;
    QString error_;
};

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Shown while a backup is made or returned.
constexpr int MakingBackup = 1670, ReturningBackup = 1671;

// The busy window's bar follows the records copied (a server's snapshot,
// a restore onto a server); an SQLite file is copied in one go.
void showProgress(qint64 done, qint64 total)
{
    constexpr int Steps = 1000;
    messages().showBusyProgress(total > 0 ? int(done * Steps / total) : Steps, Steps);
}

// The committed state of the store, written into a new SQLite file through
// a connection of its own: what screens hold open is not in it.
bool snapshot(const StoreLocation &from, const QString &target, QString *error)
{
    return StoreCopy::snapshotInto(from, target, error, showProgress);
}

// The settings kept outside the database, as an ini file. It is made in a
// folder of its own and then written through the checked path, so a disk
// that runs full leaves no half file that looks whole.
bool writeSettingsFile(const QString &target)
{
    QTemporaryDir work;
    if (!work.isValid())
        return false;
    const QString draft = work.filePath(QStringLiteral("settings.ini"));
    {
        QSettings ini(draft, QSettings::IniFormat);
        const auto key = openRegistryKey();
        for (const QString &name : key->allKeys())
            ini.setValue(name, key->value(name));
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    QFile made(draft); // absent when there is nothing to keep
    QByteArray bytes;
    if (made.exists()) {
        if (!made.open(QIODevice::ReadOnly))
            return false;
        bytes = made.readAll();
    }
    return saveWholeFile(target, bytes);
}

// Cursors holding a record being edited save it, details before their masters.
QList<Cursor *> cursorsDetailsFirst(TD1 &d1)
{
    return {d1.TRingen,   d1.TRingen2,   d1.TRingenInt,    d1.TRingenInt2, d1.TSpeler,
            d1.TSpeler2,  d1.TSpelerKopie, d1.TMaatschappij, d1.TMaatschappij2, d1.TSettings,
            d1.TLanden,   d1.TVluchten,  d1.TVlucht1,      d1.TVlucht2,    d1.TLogboek};
}

// An archive that is not returned: nothing has been changed.
QString refusal(const QString &why) { return LangString(1089).arg(why); }

void refuse(const QString &why) { messages().messageBox(refusal(why), LangString(93), Buttons::Ok, BoxKind::Error); }

qint64 countOf(QSqlDatabase &db, const TableDef &table)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table.name))) && q.next() ? q.value(0).toLongLong()
                                                                                              : -1;
}

// The checks a database must pass before it may replace the current one:
// the database's own integrity check, the ten tables with every field, the
// settings record and a club.
bool checkDatabase(const QString &file, QString *why)
{
    SideConnection side(file);
    if (!side.isOpen()) {
        *why = LangString(1090).arg(side.error());
        return false;
    }
    QSqlQuery q(side.db());
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        *why = LangString(1091).arg(q.lastError().text());
        return false;
    }
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (problems != QStringList{QStringLiteral("ok")}) {
        *why = LangString(1091).arg(problems.mid(0, 3).join(QStringLiteral("; ")));
        return false;
    }
    for (const TableDef *table : Tables::all()) {
        QSet<QString> columns;
        if (q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table->name))))
            while (q.next())
                columns.insert(q.value(1).toString().toLower());
        if (columns.isEmpty()) {
            *why = LangString(1092).arg(table->name);
            return false;
        }
        for (const FieldDef &f : table->fields)
            if (!columns.contains(f.name.toLower())) {
                *why = LangString(1085).arg(table->name, f.name);
                return false;
            }
    }
    // The program cannot start without its one settings record and a club.
    if (countOf(side.db(), Tables::settings()) != 1) {
        *why = LangString(1400);
        return false;
    }
    if (countOf(side.db(), Tables::maatschappij()) < 1) {
        *why = LangString(1401);
        return false;
    }
    return true;
}

void execOrThrow(Database &db, const QString &statement, const QVariant &bound = QVariant())
{
    QSqlQuery q = db.prepare(statement);
    if (bound.isValid())
        q.addBindValue(bound);
    db.exec(q);
}

// Every table's records from the attached database "restored", in one
// transaction: a failure leaves every table as it was.
void replaceRecords(Database &db)
{
    Transaction transaction(db);
    for (const TableDef *table : Tables::all()) {
        QStringList fields;
        for (const FieldDef &f : table->fields)
            fields << quoted(f.name);
        const QString list = fields.join(QLatin1Char(','));
        execOrThrow(db, QStringLiteral("DELETE FROM main.%1").arg(quoted(table->name)));
        execOrThrow(db, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM restored.%1")
                            .arg(quoted(table->name), list));
    }
    // The numbers the next new records get follow the returned records.
    execOrThrow(db, QStringLiteral("DELETE FROM main.sqlite_sequence"));
    QSqlQuery has = db.prepare(QStringLiteral("SELECT 1 FROM restored.sqlite_master WHERE name='sqlite_sequence'"));
    db.exec(has);
    if (has.next())
        execOrThrow(db, QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) "
                                       "SELECT name, seq FROM restored.sqlite_sequence"));
    transaction.commit();
}

// On a server: the archive's records, read through an SQLite connection of
// its own, replace the server's in one transaction; the numbers of new
// records follow the archive's.
void replaceOnServer(Database &db, const QString &file)
{
    Database archive(file);
    if (!archive.isOpen())
        throw StoreError(archive.errorText());
    Transaction transaction(db);
    for (const TableDef *table : Tables::all())
        db.clearTable(table->name);
    StoreCopy::copyRecords(archive, db, showProgress);
    transaction.commit();
}

bool replaceFrom(TD1 &d1, const QString &file, QString *error)
{
    Database &db = d1.db();
    if (db.isServer()) {
        try {
            replaceOnServer(db, file);
            return true;
        } catch (const StoreError &e) {
            *error = e.text();
            return false;
        }
    }
    try {
        execOrThrow(db, QStringLiteral("ATTACH DATABASE ? AS restored"), file);
    } catch (const StoreError &e) {
        *error = e.text();
        return false;
    }
    bool done = true;
    try {
        replaceRecords(db);
    } catch (const StoreError &e) {
        *error = e.text();
        done = false;
    }
    QSqlQuery(db.sql()).exec(QStringLiteral("DETACH DATABASE restored"));
    return done;
}

// A name beside the database that no file has yet, for the archive of the
// data as it was before a restore.
QString safetyCopyName(const QString &folder)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = QDir(folder).filePath(QStringLiteral("loftmate-before-restore-%1.bak").arg(stamp));
    for (int n = 2; QFile::exists(name); ++n)
        name = QDir(folder).filePath(QStringLiteral("loftmate-before-restore-%1-%2.bak").arg(stamp).arg(n));
    return name;
}

// The committed data and the settings kept outside the database as one
// archive, made from copies in the folder `work`. It shows no message: on
// failure `error` holds the reason and `box` the text the backup shows.
bool archiveData(TD1 &d1, const QString &work, const QString &archivePath, QString *error, QString *box)
{
    if (!snapshot(d1.location(), QDir(work).filePath(DataBackup::databaseEntry()), error)
        || !writeSettingsFile(QDir(work).filePath(DataBackup::settingsEntry()))) {
        *box = LangString(12) + (error->isEmpty() ? QString() : QStringLiteral("\n") + *error);
        return false;
    }
    ArchiveWriter writer;
    writer.AddFile(DataBackup::databaseEntry());
    writer.AddFile(DataBackup::settingsEntry());
    writer.SetSourceDir(work);
    writer.SetArchiveName(archivePath);
    writer.SetQuiet(true);
    if (writer.WriteArchive())
        return true;
    *error = *box = writer.errorText();
    return false;
}

// The records the data module shows are those returned; the current club is
// the returned default club, as at start-up.
void showReturnedData(TD1 &d1)
{
    for (Cursor *c : cursorsDetailsFirst(d1))
        if (c->isEditing())
            c->cancel();
    for (Cursor *c : cursorsDetailsFirst(d1))
        if (c->isOpen())
            c->refresh();
    d1.TSettings->first();
    d1.TMaatschappij->locate(QStringLiteral("ID"), d1.TSettings->value(QStringLiteral("HuidigLokaal")));
}
} // namespace

namespace DataBackup {

QString databaseEntry() { return QStringLiteral("loftmate.sqlite"); }
QString settingsEntry() { return QStringLiteral("Loftmate.ini"); }

QString proposedFileName(const QDate &day)
{
    return QStringLiteral("backup-%1.bak").arg(day.toString(Qt::ISODate));
}

QString proposedPath(const QDate &day) { return QDir::home().filePath(proposedFileName(day)); }

bool saveOpenEdits(TD1 &d1)
{
    for (Cursor *c : cursorsDetailsFirst(d1)) {
        if (!c->isEditing())
            continue;
        try {
            if (c->checkBrowseMode())
                continue;
        } catch (const StoreError &e) {
            messages().showError(e.text());
        }
        messages().messageBox(LangString(1099),
                              LangString(13), Buttons::Ok, BoxKind::Warning);
        return false;
    }
    return true;
}

bool makeBackup(TD1 &d1, const QString &archivePath)
{
    if (!saveOpenEdits(d1))
        return false;
    QString error, box = LangString(12);
    bool made = false;
    {
        BusyScope busy(LangString(MakingBackup)); // gone before any message
        QTemporaryDir work;
        made = work.isValid() && archiveData(d1, work.path(), archivePath, &error, &box);
    }
    if (!made)
        messages().messageBox(box, LangString(13), Buttons::Ok, BoxKind::Error);
    return made;
}

namespace {
// The archive's database checked and made current, the data before kept
// beside it. Answers the message to show, empty when the restore was done.
QString restoreChecked(TD1 &d1, const ArchiveReader::Entry &database, QString *safetyCopy)
{
    BusyScope busy(LangString(ReturningBackup)); // gone before the message
    // Unpacked in the data folder, beside the database file when there is one.
    const QString folder = d1.folder();
    QDir().mkpath(folder); // a club whose data is on a server may have none yet
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral("restore-XXXXXX")));
    const QString candidate = work.filePath(DataBackup::databaseEntry());
    QFile out(candidate);
    if (!work.isValid() || !out.open(QIODevice::WriteOnly) || out.write(database.content) != database.content.size()
        || !out.flush())
        return refusal(LangString(1094).arg(QDir::toNativeSeparators(folder)));
    out.close();
    QString why;
    if (!checkDatabase(candidate, &why))
        return refusal(why);

    // The data as it is now is kept as a backup archive, so that undoing
    // this restore is one more "Return Backup".
    const QString keep = safetyCopyName(folder);
    const QString before = work.filePath(QStringLiteral("before"));
    QString error, box;
    if (d1.db().inTransaction() || !QDir().mkdir(before) || !archiveData(d1, before, keep, &error, &box))
        return refusal(LangString(1095).arg(error));

    if (!replaceFrom(d1, candidate, &error))
        return LangString(1096).arg(error); // the rolled-back transaction has had the cursors read again
    showReturnedData(d1);
    *safetyCopy = keep;
    return QString();
}
} // namespace

bool restoreBackup(TD1 &d1, const QString &archivePath, QString *safetyCopy)
{
    ArchiveReader archive;
    if (!archive.read(archivePath)) {
        refuse(archive.errorText());
        return false;
    }
    const ArchiveReader::Entry *database = archive.entry(databaseEntry());
    if (!database) {
        refuse(LangString(1093));
        return false;
    }
    QString keep;
    const QString failure = restoreChecked(d1, *database, &keep);
    if (!failure.isEmpty()) {
        messages().messageBox(failure, LangString(93), Buttons::Ok, BoxKind::Error);
        return false;
    }
    if (safetyCopy)
        *safetyCopy = keep;
    return true;
}

bool returnBackup(TD1 &d1, const QString &archivePath)
{
    const QString question =
        LangString(1097).arg(QDir::toNativeSeparators(archivePath));
    if (messages().question(question, LangString(93), Buttons::YesNo, Answer::No) != Answer::Yes)
        return false;
    QString safetyCopy;
    if (!restoreBackup(d1, archivePath, &safetyCopy))
        return false;
    messages().messageBox(LangString(1098)
                              .arg(QDir::toNativeSeparators(safetyCopy)),
                          LangString(93), Buttons::Ok, BoxKind::Information);
    return true;
}

void removeLeftovers(const QString &folder)
{
    QDir dir(folder);
    // The folder a restore unpacks into; the restore removes it, a kill does not.
    for (const QString &work : dir.entryList({QStringLiteral("restore-??????")}, QDir::Dirs | QDir::Hidden))
        QDir(dir.filePath(work)).removeRecursively();
    // A safety copy still beside its journal was cut off while it was written.
    for (const QString &journal : dir.entryList({QStringLiteral("*-before-*.sqlite-journal")}, QDir::Files)) {
        QFile::remove(dir.filePath(journal.chopped(int(qstrlen("-journal")))));
        QFile::remove(dir.filePath(journal));
    }
}

} // namespace DataBackup
