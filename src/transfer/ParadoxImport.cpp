#include "transfer/ParadoxImport.h"

#include "base/Messages.h"
#include "data/Data1.h"
#include "data/Database.h"
#include "data/RecordRules.h"
#include "data/Tables.h"
#include "transfer/ParadoxFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace ParadoxImport {
namespace {
const QString Caption = QStringLiteral("Import older data");
constexpr int ProgressStep = 2000;

bool isRingTable(const TableDef &t) { return t.fieldIndex(QStringLiteral("ringsort")) >= 0; }

// Fields an older layout may lack: the ring tables' sort key (added by the
// schema upgrade) and the international colour.
bool mayBeMissing(const TableDef &t, const QString &field)
{
    return isRingTable(t) && (field == QLatin1String("ringsort") || field == QLatin1String("Color"));
}

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QVariant converted(const FieldDef &f, const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    switch (f.type) {
    case FieldType::Text: return value.toString().left(f.width);
    case FieldType::Memo: return value.toString();
    case FieldType::Logical: return value.toBool();
    case FieldType::Date: return value.toDate();
    case FieldType::AutoInc: return QVariant(qint64(value.toDouble()));
    case FieldType::Number: return value.toDouble();
    }
    return value;
}

int importTable(Database &db, const FoundTable &found, qint64 &done, qint64 total, const Progress &progress)
{
    const TableDef &t = *found.table;
    ParadoxFile file(found.fileName);
    QVector<int> source;
    QStringList columns, marks;
    for (const FieldDef &f : t.fields) {
        source << file.fieldIndex(f.name);
        columns << quoted(f.name);
        marks << QStringLiteral("?");
    }
    QSqlQuery clear = db.prepare(QStringLiteral("DELETE FROM %1").arg(quoted(t.name)));
    db.exec(clear);
    // The indexes are built once after the records, not kept up at every insert.
    for (const IndexDef &ix : t.indexes) {
        QSqlQuery drop = db.prepare(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(Database::sqlIndexName(t.name, ix.name))));
        db.exec(drop);
    }
    QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quoted(t.name), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    const int dbRing = t.fieldIndex(QStringLiteral("DBRing"));
    const int sortKey = t.fieldIndex(QStringLiteral("ringsort"));
    const int color = t.fieldIndex(QStringLiteral("Color"));
    const int count = file.recordCount();
    for (int r = 0; r < count; ++r) {
        const QVariantList record = file.record(r);
        QVariantList values;
        for (int i = 0; i < t.fields.size(); ++i)
            values << (source.at(i) >= 0 ? converted(t.fields.at(i), record.at(source.at(i))) : QVariant());
        if (sortKey >= 0)
            values[sortKey] = RecordRules::ringSortKey(values.at(dbRing).toString());
        if (color >= 0 && source.at(color) < 0)
            values[color] = RecordRules::DefaultColor; // the older layout had no colour
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        try {
            db.exec(insert);
        } catch (const StoreError &e) {
            throw StoreError(QStringLiteral("%1, record %2: %3").arg(found.fileName).arg(r + 1).arg(e.text()));
        }
        if (progress && ++done % ProgressStep == 0)
            progress(done, total);
    }
    for (const IndexDef &ix : t.indexes) {
        QStringList fields;
        for (const QString &f : ix.fields)
            fields << quoted(f);
        QSqlQuery create = db.prepare(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                          .arg(quoted(Database::sqlIndexName(t.name, ix.name)), quoted(t.name), fields.join(',')));
        db.exec(create);
    }
    return file.memosCut();
}

QString uniqueSnapshotName(const QString &databaseFile)
{
    const QFileInfo info(databaseFile);
    const QString stem = QStringLiteral("%1-before-import-%2")
                             .arg(info.completeBaseName(), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString name = info.dir().filePath(stem + QStringLiteral(".sqlite"));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = info.dir().filePath(QStringLiteral("%1-%2.sqlite").arg(stem).arg(n));
    return name;
}

void rereadCursors(TD1 &d1)
{
    for (Cursor *c : d1.findChildren<Cursor *>(Qt::FindDirectChildrenOnly)) {
        if (c->isEditing())
            c->cancel();
        if (c->isOpen())
            c->refresh(); // masters come first: D1 creates them first
    }
    d1.TMaatschappij->locate(QStringLiteral("ID"), d1.TSettings->value(QStringLiteral("HuidigLokaal")));
    d1.CollectLinkedElRings();
}
} // namespace

QList<FoundTable> findTables(const QString &folder)
{
    QHash<QString, QString> files; // lower-case name -> path
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files))
        files.insert(info.fileName().toLower(), info.filePath());

    QList<FoundTable> found;
    for (const TableDef *t : Tables::all()) {
        const QString path = files.value(t->file.toLower());
        if (path.isEmpty())
            continue;
        ParadoxFile file(path);
        FoundTable table{t, path, file.recordCount(), false};
        for (const FieldDef &f : t->fields) {
            if (file.fieldIndex(f.name) >= 0)
                continue;
            if (!mayBeMissing(*t, f.name))
                throw ParadoxError(QStringLiteral("%1: the field %2 is missing; this is not the table %3.")
                                       .arg(path, f.name, t->name));
            table.oldLayout = true;
        }
        // Without its one record the program could not start: an empty
        // settings table leaves ours as it is.
        if (t == &Tables::settings() && table.records == 0)
            continue;
        found << table;
    }
    return found;
}

QString summary(const QList<FoundTable> &found)
{
    QStringList lines;
    for (const FoundTable &f : found) {
        QString line = QStringLiteral("%1: %2 records").arg(QFileInfo(f.fileName).fileName()).arg(f.records);
        if (f.oldLayout)
            line += QStringLiteral(" (older layout)");
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

int importTables(Database &db, const QList<FoundTable> &found, const Progress &progress)
{
    qint64 total = 0, done = 0;
    for (const FoundTable &f : found)
        total += f.records;
    int memosCut = 0;
    Transaction transaction(db);
    for (const FoundTable &f : found)
        memosCut += importTable(db, f, done, total, progress);
    transaction.commit();
    if (progress)
        progress(total, total);
    return memosCut;
}

QString safetyCopy(Database &db)
{
    if (db.inTransaction())
        throw StoreError(QStringLiteral("A copy cannot be made while changes are pending."));
    const QString name = uniqueSnapshotName(db.fileName());
    QString literal = name;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    QSqlQuery vacuum = db.prepare(QStringLiteral("VACUUM INTO '%1'").arg(literal));
    db.exec(vacuum);
    return name;
}

bool importOlderInstallation(TD1 &d1, const QString &folder, const Progress &progress)
{
    QList<FoundTable> found;
    try {
        found = findTables(folder);
    } catch (const ParadoxError &e) {
        messages().messageBox(QStringLiteral("The older data cannot be read:\n%1\n\nNothing was imported.").arg(e.text()),
                              Caption, Buttons::Ok, BoxKind::Error);
        return false;
    }
    if (found.isEmpty()) {
        messages().messageBox(QStringLiteral("No table files of an older installation were found in %1.")
                                  .arg(QDir::toNativeSeparators(folder)),
                              Caption, Buttons::Ok, BoxKind::Warning);
        return false;
    }
    const QString question = QStringLiteral("Found in %1:\n%2\n\nThese tables replace the current ones; the current "
                                            "data is kept as a safety copy first. Import now?")
                                 .arg(QDir::toNativeSeparators(folder), summary(found));
    if (messages().question(question, Caption, Buttons::YesNo, Answer::No) != Answer::Yes)
        return false;

    QString copy;
    int memosCut = 0;
    // The work's window, whatever shows the progress, is gone before the result is told.
    struct HideBusyAtEnd {
        ~HideBusyAtEnd() { messages().hideBusy(); }
    };
    try {
        HideBusyAtEnd hideAtEnd;
        copy = safetyCopy(d1.db());
        memosCut = importTables(d1.db(), found, progress);
    } catch (const std::exception &e) {
        const QString why = QString::fromStdString(e.what());
        messages().messageBox(copy.isEmpty()
                                  ? QStringLiteral("The safety copy could not be written:\n%1\n\nNothing was imported.").arg(why)
                                  : QStringLiteral("The import was refused:\n%1\n\nNothing was written; the data is as it was.").arg(why),
                              Caption, Buttons::Ok, BoxKind::Error);
        rereadCursors(d1);
        return false;
    }
    rereadCursors(d1);
    QString cut;
    if (memosCut > 0)
        cut = QStringLiteral("\n\n%1 remarks were longer than their table file's records hold; their first part "
                             "was taken.").arg(memosCut);
    messages().messageBox(QStringLiteral("The older data was imported:\n%1%2\n\nThe data as it was before is kept in %3.")
                              .arg(summary(found), cut, QDir::toNativeSeparators(copy)),
                          Caption, Buttons::Ok, memosCut > 0 ? BoxKind::Warning : BoxKind::Information);
    return true;
}
} // namespace ParadoxImport
