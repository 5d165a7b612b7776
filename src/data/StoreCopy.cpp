/*
 * Copies every table from one store into another. snapshotInto opens a connection of its own. An
 * SQLite source is copied whole by copyDatabaseInto. A server source is read inside a snapshot and
 * written into the new file within one transaction. copyRecords adds up the record counts to total
 * the progress, and copyTable then reads each table in ID order, converts each value with
 * fromStored and inserts the rows in batches of several rows per statement. Last, the target
 * table's ID numbering is set from the source's. After each batch the progress callback gets the
 * running count of records and the total.
 */
#include "data/StoreCopy.h"

#include "data/FieldValues.h"
#include "data/Tables.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {
QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QString columnList(const TableDef &table)
{
    QStringList columns;
    for (const FieldDef &f : table.fields)
        columns << quoted(f.name);
    return columns.join(QLatin1Char(','));
}

// An insert of `rows` records at once: far fewer round trips to a server.
QSqlQuery prepareInsert(Database &to, const TableDef &table, int rows)
{
    QStringList marks;
    for (int i = 0; i < table.fields.size(); ++i)
        marks << QStringLiteral("?");
    const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList all;
    for (int r = 0; r < rows; ++r)
        all << one;
    return to.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                          .arg(quoted(table.name), columnList(table), all.join(QLatin1Char(','))));
}

void copyTable(Database &from, Database &to, const TableDef &table, qint64 &done, qint64 total,
               const StoreCopy::Progress &progress)
{
    const int fields = int(table.fields.size());
    // At most 400 bound values go into one statement: 12 fields give batches of 33 rows (396
    // values), and a table with more than 400 fields is copied one row at a time.
    const int batch = std::max(1, 400 / fields);
    QSqlQuery read = from.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY \"ID\"")
                                      .arg(columnList(table), quoted(table.name)));
    // Forward-only reading keeps the driver from caching rows that have already been read.
    read.setForwardOnly(true);
    from.exec(read);
    QSqlQuery full = prepareInsert(to, table, batch);
    QVariantList pending;
    auto flush = [&](QSqlQuery &insert) {
        for (int i = 0; i < pending.size(); ++i)
            insert.bindValue(i, pending.at(i));
        to.exec(insert);
        // pending holds values rather than records, so dividing by the field count gives the
        // number of records.
        done += pending.size() / fields;
        pending.clear();
        if (progress)
            progress(done, total);
    };
    while (read.next()) {
        // Values as the store keeps them: SQLite's 0/1 becomes a yes/no, its
        // date text a date, so that either engine takes them.
        for (int i = 0; i < fields; ++i)
            pending << FieldValues::fromStored(table.fields.at(i).type, read.value(i));
        if (pending.size() == batch * fields)
            flush(full);
    }
    // A read error ends the loop just as the end of the data does, so it is checked here, and its
    // text is taken before finish() runs.
    const bool complete = !read.lastError().isValid();
    const QString error = read.lastError().text();
    read.finish();
    if (!complete)
        throw StoreError(QStringLiteral("%1 (%2)").arg(error, from.fileName()));
    // The last rows, fewer than a batch, need a statement of their own with exactly that many rows
    // of placeholders.
    if (!pending.isEmpty()) {
        QSqlQuery rest = prepareInsert(to, table, int(pending.size()) / fields);
        flush(rest);
    }
    // The target's numbering is carried on from the last ID the source issued, and then made to
    // follow its records.
    to.reserveIds(table.name, int(from.lastIssuedId(table.name)));
    to.idsFollowRecords(table.name);
}
} // namespace

namespace StoreCopy {
QHash<QString, qint64> countRecords(Database &db)
{
    QHash<QString, qint64> counts;
    for (const TableDef *t : Tables::all()) {
        QSqlQuery q = db.prepare(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(t->name)));
        db.exec(q);
        // A count query that returns no row counts as 0.
        counts.insert(t->name, q.next() ? q.value(0).toLongLong() : 0);
    }
    return counts;
}

void createTables(Database &db)
{
    for (const TableDef *t : Tables::all())
        db.createTable(*t);
}

void copyRecords(Database &from, Database &to, const Progress &progress)
{
    const QHash<QString, qint64> counts = countRecords(from);
    qint64 total = 0, done = 0;
    for (qint64 n : counts)
        total += n;
    for (const TableDef *t : Tables::all())
        copyTable(from, to, *t, done, total, progress);
}

bool snapshotInto(const StoreLocation &from, const QString &file, QString *error, const Progress &progress)
{
    Database source(from);
    if (!source.isOpen()) {
        *error = source.errorText();
        return false;
    }
    // An SQLite source is copied as a whole file, without progress reports.
    if (!source.isServer())
        return copyDatabaseInto(source.sql(), file, error);
    try {
        Database target(file);
        if (!target.isOpen())
            throw StoreError(target.errorText());
        // The snapshot begins before the first table is read, so every table is read at the same
        // committed state.
        source.beginSnapshot();
        Transaction writing(target);
        createTables(target);
        copyRecords(source, target, progress);
        writing.commit();
        // The source is rolled back only after the target has committed.
        source.rollback(); // it only read
        return true;
    } catch (const StoreError &e) {
        *error = e.text();
    }
    // Reached only after an exception, when target and its uncommitted transaction have gone out
    // of scope, so the file is closed before it is removed.
    removeDatabaseFile(file);
    return false;
}
} // namespace StoreCopy
