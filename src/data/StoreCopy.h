#pragma once
// Copying the club's records from one store into another: into an SQLite
// snapshot (a backup made on a server), from a snapshot back (a restore onto
// a server), and from the database in use into an empty one (moving a club
// between engines). Each copy brings every record with its ID and the number
// each table gives its next new record.
#include "data/Database.h"

#include <QHash>
#include <functional>

namespace StoreCopy {
using Progress = std::function<void(qint64 done, qint64 total)>;

// The records of each of the ten tables, by table name.
QHash<QString, qint64> countRecords(Database &db);

// Copies the records of the ten tables from `from` into `to`, whose tables
// exist and hold none. The caller holds the transactions: a snapshot on
// `from`, one transaction on `to`. Throws StoreError.
void copyRecords(Database &from, Database &to, const Progress &progress = {});

// Creates the ten tables with their indexes in an empty store.
void createTables(Database &db);

// Writes the committed state of the store at `from` into a new SQLite file
// (which must not exist), through a connection of its own: what screens
// hold open is not in it. A copy that fails is removed; `error` says why.
bool snapshotInto(const StoreLocation &from, const QString &file, QString *error,
                  const Progress &progress = {});
} // namespace StoreCopy
