#pragma once
// Import of an older installation: the table files found in a folder are
// read and written into the club database in one transaction, replacing
// the tables they stand for. Records keep their IDs, so rings stay with
// their fanciers and fanciers with their clubs; every ring gets its sort
// key by the rule of every save.
#include <QList>
#include <QString>
#include <functional>

class Database;
class TD1;
struct TableDef;

namespace ParadoxImport {
struct FoundTable {
    const TableDef *table = nullptr;
    QString fileName;  // the file found in the folder
    int records = 0;
    bool oldLayout = false; // a ring table without the sort key or the colour
};

// Remarks of one table longer than their record's part whose rest was in a
// memo file that is missing or damaged: only the record's part was taken.
struct CutRemarks {
    QString memoFile; // as shown to the user
    bool fileMissing = false;
    int count = 0;
};

// (done, total) records; called now and then while the import runs.
using Progress = std::function<void(qint64 done, qint64 total)>;

// The table files of the club database found in the folder (names compared
// without regard to case), with their record counts. Each file's header
// is checked before anything reads a record. Throws ParadoxError when a
// file is found but cannot be read, or its fields do not stand for the
// table's.
QList<FoundTable> findTables(const QString &folder);

// What the user is shown before confirming: one line per table.
QString summary(const QList<FoundTable> &found);

// Replaces the tables found by the files' records, in one transaction:
// all of them or none. Throws ParadoxError or StoreError. Answers the
// remarks that could only be taken in part, by table.
QList<CutRemarks> importTables(Database &db, const QList<FoundTable> &found, const Progress &progress = {});

// Writes an SQLite copy of the committed data into the data folder (on
// either engine) and answers its file name; throws StoreError when the copy
// cannot be written.
QString safetyCopy(Database &db, const QString &folder);

// The whole road for the menu and the command line: find the tables, show
// the counts and ask (through the message service), keep a safety copy,
// import, re-read the data module's cursors and report. True when the
// import was written.
bool importOlderInstallation(TD1 &d1, const QString &folder, const Progress &progress = {});
} // namespace ParadoxImport
