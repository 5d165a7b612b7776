#pragma once
// The stores of the tests that run on both engines: an SQLite file, or -
// when the test run's database server is named by LOFTMATE_TEST_SERVER (its
// socket folder) - a fresh database on that server for each store.
#include "data/Database.h"

#include <memory>

namespace TestStore {
// True while the test runs against the database server.
bool onServer();
// A new, empty database on the test server.
StoreLocation freshServerDatabase();
// A new, empty store: on the server a fresh database, else the SQLite file
// given (removed first).
StoreLocation freshStore(const QString &sqliteFile);
// A second connection to the same store: another copy of the program.
std::unique_ptr<Database> secondConnection(const Database &db);
// Makes the store refuse a table's writes, as a full disk or a broken rule
// would: a trigger named `name` raises `why` before each `event` ("INSERT",
// "UPDATE" or "DELETE") of a record for which `condition` holds (SQL over
// NEW or OLD, e.g. NEW."DBRing" = 'x'; empty: every record).
void refuseWrites(Database &db, const QString &name, const QString &event, const QString &table,
                  const QString &why, const QString &condition = QString());
} // namespace TestStore
