#include "transfer/ParadoxImport.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/Database.h"
#include "data/RecordRules.h"
#include "data/StoreCopy.h"
#include "data/Tables.h"
#include "transfer/ParadoxLayout.h"
#include "transfer/ParadoxReader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace ParadoxImport {
namespace {
QString caption() { return LangString(1107); }
constexpr int ProgressStep = 2000;

bool isRingTable(const TableDef &t) { return t.fieldIndex(QStringLiteral("ringsort")) >= 0; }

// Fields an older layout may lack: the ring tables' sort key (added by the
// schema upgrade) and the international colour.
bool mayBeMissing(const TableDef &t, const QString &field)
{
    return isRingTable(t) && (field == QLatin1String("ringsort") || field == QLatin1String("Color"));
}

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The types a field of the file may have to stand for a field of the
// table: any other type means the bytes are read as something they are
// not (a licence read as a number), so the file is refused.
bool typeFits(FieldType expected, quint8 type)
{
    switch (expected) {
    case FieldType::AutoInc: return type == Paradox::AutoInc || type == Paradox::Long || type == Paradox::Short;
    case FieldType::Number:
        return type == Paradox::Number || type == Paradox::Currency || type == Paradox::Long || type == Paradox::Short
               || type == Paradox::AutoInc;
    case FieldType::Text: return type == Paradox::Alpha;
    case FieldType::Memo: return type == Paradox::MemoBlob || type == Paradox::FmtMemoBlob || type == Paradox::Alpha;
    case FieldType::Logical: return type == Paradox::Logical;
    case FieldType::Date: return type == Paradox::Date;
    }
    return false;
}

// Refuses a file whose fields do not stand for the table's; answers
// whether it has the older layout (a field the older program lacked).
bool checkFields(const TableDef &t, const ParadoxReader &file)
{
    const QString path = QDir::toNativeSeparators(file.fileName());
    bool older = false;
    for (const FieldDef &f : t.fields) {
        const int i = file.fieldIndex(f.name);
        if (i < 0) {
            if (!mayBeMissing(t, f.name))
                throw ParadoxError(LangString(1463).arg(path, f.name, t.name));
            older = true;
        } else if (!typeFits(f.type, file.fields().at(i).type)) {
            throw ParadoxError(LangString(1462).arg(path, file.fields().at(i).name, t.name));
        }
    }
    return older;
}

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

CutRemarks importTable(Database &db, const FoundTable &found, qint64 &done, qint64 total, const Progress &progress)
{
    const TableDef &t = *found.table;
    ParadoxReader file(found.fileName);
    checkFields(t, file);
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
    for (const IndexDef &ix : t.indexes)
        db.execStatement(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(Database::sqlIndexName(t.name, ix.name))));
    QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quoted(t.name), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    const int dbRing = t.fieldIndex(QStringLiteral("DBRing"));
    const int sortKey = t.fieldIndex(QStringLiteral("ringsort"));
    const int color = t.fieldIndex(QStringLiteral("Color"));
    QVariantList record;
    for (int r = 0; file.next(record); ++r) {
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
            throw StoreError(LangString(1119).arg(found.fileName).arg(r + 1).arg(e.text()));
        }
        if (progress && ++done % ProgressStep == 0)
            progress(done, total);
    }
    for (const IndexDef &ix : t.indexes) {
        QStringList fields;
        for (const QString &f : ix.fields)
            fields << quoted(f);
        // execStatement puts the table's name in front of the index's.
        db.execStatement(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(quoted(ix.name), quoted(t.name), fields.join(',')));
    }
    db.idsFollowRecords(t.name); // the records came with their own IDs
    return {file.memoFileName(), file.memoFileMissing(), file.memosCut()};
}

// "loftmate-before-import-<time>.sqlite" in the data folder.
QString uniqueSnapshotName(const QString &folder)
{
    const QDir dir(folder);
    const QString stem = QStringLiteral("loftmate-before-import-%1")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString name = dir.filePath(stem + QStringLiteral(".sqlite"));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = dir.filePath(QStringLiteral("%1-%2.sqlite").arg(stem).arg(n));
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
        const ParadoxReader file(path, ParadoxReader::Part::Head);
        FoundTable table{t, path, file.recordCount(), checkFields(*t, file)};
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
        QString line = LangString(1115).arg(QFileInfo(f.fileName).fileName(), languageLocale().toString(f.records));
        if (f.oldLayout)
            line += LangString(1116);
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QList<CutRemarks> importTables(Database &db, const QList<FoundTable> &found, const Progress &progress)
{
    qint64 total = 0, done = 0;
    for (const FoundTable &f : found)
        total += f.records;
    QList<CutRemarks> cut;
    Transaction transaction(db);
    for (const FoundTable &f : found) {
        const CutRemarks remarks = importTable(db, f, done, total, progress);
        if (remarks.count > 0)
            cut << remarks;
    }
    transaction.commit();
    if (progress)
        progress(total, total);
    return cut;
}

QString safetyCopy(Database &db, const QString &folder)
{
    if (db.inTransaction())
        throw StoreError(LangString(1118));
    QDir().mkpath(folder); // a club whose data is on a server may have none yet
    const QString name = uniqueSnapshotName(folder);
    QString error;
    if (!StoreCopy::snapshotInto(db.location(), name, &error))
        throw StoreError(QStringLiteral("%1 (%2)").arg(error, name));
    return name;
}

bool importOlderInstallation(TD1 &d1, const QString &folder, const Progress &progress)
{
    QList<FoundTable> found;
    try {
        found = findTables(folder);
    } catch (const ParadoxError &e) {
        messages().messageBox(LangString(1108).arg(e.text()),
                              caption(), Buttons::Ok, BoxKind::Error);
        return false;
    }
    if (found.isEmpty()) {
        messages().messageBox(LangString(1109)
                                  .arg(QDir::toNativeSeparators(folder)),
                              caption(), Buttons::Ok, BoxKind::Warning);
        return false;
    }
    const QString question = LangString(1110)
                                 .arg(QDir::toNativeSeparators(folder), summary(found));
    if (messages().question(question, caption(), Buttons::YesNo, Answer::No) != Answer::Yes)
        return false;

    QString copy;
    QList<CutRemarks> cutRemarks;
    // The work's window, whatever shows the progress, is gone before the result is told.
    struct HideBusyAtEnd {
        ~HideBusyAtEnd() { messages().hideBusy(); }
    };
    try {
        HideBusyAtEnd hideAtEnd;
        copy = safetyCopy(d1.db(), d1.folder());
        cutRemarks = importTables(d1.db(), found, progress);
    } catch (const std::exception &e) {
        const QString why = QString::fromStdString(e.what());
        messages().messageBox(copy.isEmpty()
                                  ? LangString(1111).arg(why)
                                  : LangString(1112).arg(why),
                              caption(), Buttons::Ok, BoxKind::Error);
        rereadCursors(d1);
        return false;
    }
    rereadCursors(d1);
    // Remarks whose rest was in a memo file that is missing or damaged.
    QString cut;
    for (const CutRemarks &c : std::as_const(cutRemarks))
        cut += QStringLiteral("\n\n") + LangString(c.fileMissing ? 1464 : 1465).arg(QString::number(c.count), c.memoFile);
    messages().messageBox(LangString(1114).arg(summary(found), cut, QDir::toNativeSeparators(copy)),
                          caption(), Buttons::Ok, cutRemarks.isEmpty() ? BoxKind::Information : BoxKind::Warning);
    return true;
}
} // namespace ParadoxImport
