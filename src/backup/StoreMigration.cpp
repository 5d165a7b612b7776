/*
 * Copies a club's data from one store into another that holds none of it, then reports the counts
 * and how to switch. migrate refuses the same store, a missing SQLite source file and a source
 * that does not open. It then opens the target and checks that the source has every table and
 * field and that the target holds none of them; the first failure found becomes the one error
 * message. copyAll writes in one target transaction, compares per-table counts before committing,
 * and ends its read on the source on both paths. When the target was a new SQLite file, a failed
 * run removes it.
 */
#include "backup/StoreMigration.h"

#include "base/Messages.h"
#include "base/Registry.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/Tables.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int SameStore = 1672, TargetNotEmpty = 1673, SourceIncomplete = 1674, NoSource = 1675,
              CopyUndone = 1676, CountDiffers = 1677, Copied = 1678, HowToSwitch = 1679, Caption = 1680;

void sayError(const QString &text)
{
    messages().messageBox(text, LangString(Caption), Buttons::Ok, BoxKind::Error);
}

// Files compare by absolute path, so a relative and an absolute name for one file match; servers
// compare by host, port and database name only.
bool sameStore(const StoreLocation &a, const StoreLocation &b)
{
    if (a.isServer() != b.isServer())
        return false;
    if (!a.isServer())
        return QFileInfo(a.file()).absoluteFilePath() == QFileInfo(b.file()).absoluteFilePath();
    return a.host() == b.host() && a.port() == b.port() && a.database() == b.database();
}

// The first of the ten tables or their fields the source lacks ("ringen",
// "ringen.ringsort"); empty when it has them all.
QString missingPart(Database &source)
{
    // Table and field names compare without case.
    const QStringList present = source.tableNames();
    for (const TableDef *t : Tables::all()) {
        if (!present.contains(t->name, Qt::CaseInsensitive))
            return t->name;
        const QStringList columns = source.columns(t->name);
        for (const FieldDef &f : t->fields)
            if (!columns.contains(f.name, Qt::CaseInsensitive))
                return t->name + QLatin1Char('.') + f.name;
    }
    return QString();
}

// Our tables the target holds already (on SQLite: any table).
QStringList tablesHeld(Database &target)
{
    const QStringList present = target.tableNames();
    // On SQLite any table at all counts, so a file holding other tables is refused; on a server
    // only tables named in Tables::all count.
    if (!target.isServer())
        return present;
    QStringList ours;
    for (const TableDef *t : Tables::all())
        if (present.contains(t->name, Qt::CaseInsensitive))
            ours << t->name;
    return ours;
}

// The copy itself: the tables made and filled in one transaction on the
// target, the counts compared, then kept. Answers the records per table.
QHash<QString, qint64> copyAll(Database &source, Database &target, const StoreCopy::Progress &progress)
{
    // The source is read inside one snapshot for the copy and both counts, and that snapshot is
    // closed by rollback whether the copy succeeds or throws.
    source.beginSnapshot();
    try {
        Transaction writing(target);
        StoreCopy::createTables(target);
        StoreCopy::copyRecords(source, target, progress);
        const QHash<QString, qint64> expected = StoreCopy::countRecords(source);
        const QHash<QString, qint64> copied = StoreCopy::countRecords(target);
        // A table whose count differs, say 4 copied of 5 expected, throws before commit, so the
        // target transaction is left uncommitted and migrate reports the copy as undone.
        for (const TableDef *t : Tables::all())
            if (copied.value(t->name) != expected.value(t->name))
                throw StoreError(LangString(CountDiffers)
                                     .arg(t->name)
                                     .arg(copied.value(t->name))
                                     .arg(expected.value(t->name)));
        writing.commit();
        source.rollback(); // it only read
        return copied;
    } catch (...) {
        source.rollback();
        throw;
    }
}

QString report(const StoreLocation &from, const StoreLocation &to, const QHash<QString, qint64> &copied)
{
    qint64 total = 0;
    QStringList lines;
    for (const TableDef *t : Tables::all()) {
        total += copied.value(t->name);
        lines << QStringLiteral("  %1: %2").arg(t->name).arg(copied.value(t->name));
    }
    // The text to put in the connection setting: the server's connection text, or the word sqlite.
    const QString setting = to.isServer() ? to.connectionText() : QStringLiteral("sqlite");
    return LangString(Copied).arg(QString::number(total), from.displayText(), to.displayText(),
                                  lines.join(QLatin1Char('\n')))
           + QStringLiteral("\n")
           + LangString(HowToSwitch).arg(setting, QDir::toNativeSeparators(openRegistryKey()->fileName()),
                                         from.displayText());
}
} // namespace

namespace StoreMigration {
bool migrate(const StoreLocation &from, const StoreLocation &to, const StoreCopy::Progress &progress)
{
    // Checked before either store is opened.
    if (sameStore(from, to)) {
        sayError(LangString(SameStore).arg(from.displayText()));
        return false;
    }
    if (!from.isServer() && !QFileInfo::exists(from.file())) {
        sayError(LangString(NoSource).arg(from.displayText()));
        return false;
    }
    Database source(from);
    if (!source.isOpen()) {
        sayError(storeOpenFailure(source));
        return false;
    }
    // Recorded before the target is opened, so that only a file this run made is removed on
    // failure.
    const bool newFile = !to.isServer() && !QFileInfo::exists(to.file());
    if (newFile)
        QDir().mkpath(QFileInfo(to.file()).absolutePath());
    QHash<QString, qint64> copied;
    QString failure;
    {
        // The inner scope ends the target Database before its file may be removed below.
        Database target(to);
        try {
            if (!target.isOpen()) {
                failure = storeOpenFailure(target);
            } else if (const QString missing = missingPart(source); !missing.isEmpty()) {
                failure = LangString(SourceIncomplete).arg(from.displayText(), missing);
            } else if (const QStringList held = tablesHeld(target); !held.isEmpty()) {
                failure = LangString(TargetNotEmpty).arg(to.displayText(), held.join(QStringLiteral(", ")));
            } else {
                copied = copyAll(source, target, progress);
            }
        } catch (const StoreError &e) {
            // A StoreError from any check or from copyAll becomes the undone-copy message, with
            // the target named.
            failure = LangString(CopyUndone).arg(to.displayText(), e.text());
        }
    }
    if (!failure.isEmpty()) {
        // A file this copy made is not left behind: there was none before.
        if (newFile)
            removeDatabaseFile(to.file());
        sayError(failure);
        return false;
    }
    // Reached only when every check passed and copyAll committed.
    messages().messageBox(report(from, to, copied), LangString(Caption), Buttons::Ok, BoxKind::Information);
    return true;
}
} // namespace StoreMigration
