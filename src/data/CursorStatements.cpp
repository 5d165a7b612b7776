/*
 * Builds the SQL one table's cursor runs and keeps the prepared statements for reuse, binding
 * values by position and converting each fetched column through FieldValues::fromStored in field
 * order. Every SELECT and RETURNING lists the columns in columnList_ order, so result column i is
 * table field i. The cached statements are reached through followConnection, which drops them all
 * once the database reports a new connection generation. Read failures come out of finishChecked
 * as a StoreError naming the database file.
 */
#include "data/CursorStatements.h"


#include <QCoreApplication>
#include <QSqlError>
#include <QStringList>

namespace {
// Each name is wrapped in double quotes as an SQL identifier.
QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }
} // namespace

CursorStatements::CursorStatements(Database &db, const TableDef &table) : db_(db), table_(table)
{
    QStringList cols;
    for (const FieldDef &f : table_.fields)
        cols << quoted(f.name);
    // Joined without spaces, e.g. "a","b"; this order is the one readRecord expects.
    columnList_ = cols.join(',');
}

void CursorStatements::followConnection()
{
    // The same generation means the prepared statements still belong to the live connection.
    if (generation_ == db_.connectionGeneration())
        return;
    reset();
    generation_ = db_.connectionGeneration();
}

void CursorStatements::reset()
{
    insertQuery_.reset();
    updateQueries_.clear();
    selectQuery_.reset();
    readQuery_.reset();
}

RecordValues CursorStatements::readRecord(const QSqlQuery &query) const
{
    // query.value(i) relies on the select listing the columns in the order of table_.fields.
    const int n = table_.fields.size();
    RecordValues r(n);
    for (int i = 0; i < n; ++i)
        r[i] = FieldValues::fromStored(table_.fields.at(i).type, query.value(i));
    return r;
}

// next() also answers false when a page cannot be read: the rows so far
// are then not the whole answer.
void CursorStatements::finishChecked(QSqlQuery &query)
{
    // The error is read before finish() is called on the query.
    const QSqlError error = query.lastError();
    query.finish();
    if (error.isValid())
        throw StoreError(QStringLiteral("%1 (%2)").arg(error.text(), db_.fileName()));
}

QVector<RecordValues> CursorStatements::select(const QString &linkField, const QVariant &linkValue,
                                               std::optional<qint64> onlyId)
{
    QSqlQuery &q = selectQuery(linkField, onlyId.has_value());
    QVector<RecordValues> rows;
    try {
        // Placeholders are numbered as they are bound: the link value first, then the ID, so with
        // no link field the ID takes position 0.
        int bound = 0;
        if (!linkField.isEmpty())
            q.bindValue(bound++, linkValue.toDouble());
        if (onlyId)
            q.bindValue(bound++, *onlyId);
        db_.exec(q);
        while (q.next())
            rows.append(readRecord(q));
        finishChecked(q);
    } catch (const StoreError &) {
        // The cached statement is finished on failure too, so it can run again, and the error
        // passes on.
        q.finish();
        throw;
    }
    return rows;
}

// Prepared once per link and filter.
QSqlQuery &CursorStatements::selectQuery(const QString &linkField, bool filtered)
{
    followConnection();
    // Only one select is kept: a call with another link field or filter prepares a new statement
    // in place of the old one.
    if (!selectQuery_ || selectFiltered_ != filtered || selectLink_ != linkField) {
        QStringList where;
        if (!linkField.isEmpty())
            where << quoted(linkField) + QStringLiteral(" = ?");
        if (filtered)
            where << QStringLiteral("\"ID\" = ?");
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columnList_, quoted(table_.name));
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        selectQuery_ = db_.prepare(sql);
        selectQuery_->setForwardOnly(true);
        selectFiltered_ = filtered;
        selectLink_ = linkField;
    }
    return *selectQuery_;
}

qint64 CursorStatements::insert(const RecordValues &record)
{
    followConnection();
    const int n = table_.fields.size();
    if (!insertQuery_) {
        QStringList cols, marks;
        // The loop starts at 1: field 0, the ID, is not written, and the new ID is read from the
        // first column of the first result row.
        for (int i = 1; i < n; ++i) {
            cols << quoted(table_.fields.at(i).name);
            marks << QStringLiteral("?");
        }
        insertQuery_ = db_.prepare(Database::insertReturningId(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(quoted(table_.name), cols.join(','), marks.join(','))));
        insertQuery_->setForwardOnly(true);
    }
    QSqlQuery &q = *insertQuery_;
    for (int i = 1; i < n; ++i)
        q.bindValue(i - 1, record.at(i));
    db_.exec(q);
    // No result row gives the ID 0.
    const qint64 id = q.next() ? q.value(0).toLongLong() : 0;
    finishChecked(q);
    return id;
}

// UPDATE t SET "a" = ?, "b" = ? WHERE "ID" = ? AND "a" IS NOT DISTINCT FROM ?
// AND "b" IS NOT DISTINCT FROM ? RETURNING ...: the same on both engines.
QSqlQuery &CursorStatements::updateQuery(const QList<int> &fields)
{
    followConnection();
    QStringList key, sets, unchanged;
    for (int i : fields) {
        const QString name = quoted(table_.fields.at(i).name);
        // The cache key is the field indexes in the given order, e.g. "2,5"; the same fields
        // listed in another order get a separate statement.
        key << QString::number(i);
        sets << name + QStringLiteral(" = ?");
        // IS NOT DISTINCT FROM treats two nulls as equal, so a field that was null and still is
        // counts as unchanged.
        unchanged << name + QStringLiteral(" IS NOT DISTINCT FROM ?");
    }
    const QString k = key.join(',');
    auto it = updateQueries_.find(k);
    if (it == updateQueries_.end()) {
        it = updateQueries_.insert(
            k, db_.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE \"ID\" = ? AND %3 RETURNING %4")
                               .arg(quoted(table_.name), sets.join(','), unchanged.join(QStringLiteral(" AND ")),
                                    columnList_)));
        it->setForwardOnly(true);
    }
    return *it;
}

std::optional<RecordValues> CursorStatements::update(const RecordValues &record, const RecordValues &original,
                                                     const QList<int> &fields)
{
    QSqlQuery &q = updateQuery(fields);
    int bound = 0;
    // Binding follows the placeholders: the new values for SET, then the ID, then the original
    // values; for fields 2 and 5 that is positions 0-1, 2 and 3-4.
    for (int i : fields)
        q.bindValue(bound++, record.at(i));
    q.bindValue(bound++, record.at(0));
    for (int i : fields)
        q.bindValue(bound++, original.at(i));
    return fetchOne(q); // the statement answers the record as stored
}

std::optional<RecordValues> CursorStatements::read(const QVariant &id)
{
    followConnection();
    if (!readQuery_) {
        readQuery_ = db_.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE \"ID\" = ?").arg(columnList_, quoted(table_.name)));
        readQuery_->setForwardOnly(true);
    }
    // The positional bind replaces the value of the previous call.
    readQuery_->bindValue(0, id);
    return fetchOne(*readQuery_);
}

// Runs a statement that answers at most one record and takes it.
std::optional<RecordValues> CursorStatements::fetchOne(QSqlQuery &q)
{
    db_.exec(q);
    std::optional<RecordValues> record;
    // Only the first row is taken.
    if (q.next())
        record = readRecord(q);
    finishChecked(q);
    return record;
}

void CursorStatements::remove(const QVariant &id)
{
    // The delete is prepared on every call rather than cached, so it needs no followConnection.
    QSqlQuery q = db_.prepare(QStringLiteral("DELETE FROM %1 WHERE \"ID\" = ?").arg(quoted(table_.name)));
    q.addBindValue(id);
    db_.exec(q);
}
