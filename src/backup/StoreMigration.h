#pragma once
// Moving a club's data from one engine to the other: every record of the
// store in use, read as one snapshot, is copied into an empty store (a
// database on a server without our tables, or the data folder's SQLite file
// when it does not exist or holds no tables) in one transaction there, and
// the records of every table are counted on both sides before it is kept.
// A target that holds tables already is refused; a copy that fails leaves
// the target as empty as it was. The source is never written.
#include "data/StoreCopy.h"

namespace StoreMigration {
// Copies the data at `from` into `to`. What it did, or why not, is said
// through the message service (the result as information, the rest as
// errors); true when the copy was kept.
bool migrate(const StoreLocation &from, const StoreLocation &to, const StoreCopy::Progress &progress = {});
} // namespace StoreMigration
