#pragma once
// The SQL a cursor writes for its table: the select of the records it
// shows, the insert, the update of the changed fields that answers the
// record as stored, the read of one record and the delete. Each
// statement is prepared once and kept; the values travel as the store
// keeps them (FieldValues).
#include "data/Database.h"
#include "data/FieldValues.h"

#include <QHash>
#include <QList>
#include <optional>

class CursorStatements {
public:
    CursorStatements(Database &db, const TableDef &table);

    // Forgets every prepared statement (the table may have changed).
    void reset();

    // The records linked to a master (linkField empty: all), optionally only
    // the one with the given ID. Throws StoreError when the read fails or
    // stops early (a page that cannot be read).
    QVector<RecordValues> select(const QString &linkField, const QVariant &linkValue,
                                 std::optional<qint64> onlyId);
    // Inserts the record's fields after the ID; answers the new ID.
    qint64 insert(const RecordValues &record);
    // Writes the given fields of the record, but only while each of them
    // still holds its value in `original` (no other copy of the program
    // changed it since), and answers the record as stored, with what others
    // saved in the fields this save left alone. Nothing when no record was
    // written: it is gone, or another copy changed one of the fields.
    std::optional<RecordValues> update(const RecordValues &record, const RecordValues &original,
                                       const QList<int> &fields);
    // The record with this ID as stored; nothing when there is none.
    std::optional<RecordValues> read(const QVariant &id);
    void remove(const QVariant &id);

private:
    // Statements prepared on a server connection that was made again are
    // prepared anew.
    void followConnection();
    QSqlQuery &selectQuery(const QString &linkField, bool filtered);
    QSqlQuery &updateQuery(const QList<int> &fields);
    std::optional<RecordValues> fetchOne(QSqlQuery &query);
    RecordValues readRecord(const QSqlQuery &query) const;
    void finishChecked(QSqlQuery &query);

    Database &db_;
    const TableDef &table_;
    QString columnList_;
    std::optional<QSqlQuery> insertQuery_, selectQuery_, readQuery_;
    QString selectLink_;
    bool selectFiltered_ = false;
    QHash<QString, QSqlQuery> updateQueries_; // by the list of fields written
    int generation_ = 0;
};
