#pragma once
// Making a backup of the club's data and returning one. The archive holds
// two files: a snapshot of the database taken by the database itself (never
// a copy of a file that may be half written) and the settings kept outside
// the database (language, port table) as an ini file.
#include <QDate>
#include <QString>

class TD1;

namespace DataBackup {
// The names of the files inside the archive.
QString databaseEntry(); // "loftmate.sqlite"
QString settingsEntry(); // "Loftmate.ini"

// The archive name the save dialog proposes: "backup-2026-12-12.bak".
QString proposedFileName(const QDate &day);
// Where the archive goes unless the user chooses: the home folder.
QString proposedPath(const QDate &day);

// Saves every record being edited, so that the backup holds what the user
// sees. False (after a message) when one of them is refused: then no backup
// is made, and the edit stays as it was.
bool saveOpenEdits(TD1 &d1);

// Writes the archive; false after its own message. On either engine it
// holds an SQLite snapshot of the ten tables, so that an archive made on
// one returns onto the other.
bool makeBackup(TD1 &d1, const QString &archivePath);

// Returns an archive: it is read and checked whole (form, sizes, the
// database's own integrity check, the ten tables with their fields, one
// settings record and a club) before anything changes. The current data is
// then kept in the data folder as a backup archive of its own (its path in
// *safetyCopy; returning it undoes the restore), and every table's records are
// replaced in one transaction. False after a message when the archive is
// refused or the replacement fails: then the data is as it was. Records
// being edited are dropped when the data is replaced.
bool restoreBackup(TD1 &d1, const QString &archivePath, QString *safetyCopy = nullptr);

// The "Return Backup" command: asks first, returns the archive and says
// where the former data is kept. True when the data was replaced: the
// program then ends, so that every screen starts again on the returned
// data (its software type, default club and password).
bool returnBackup(TD1 &d1, const QString &archivePath);

// Removes what a restore or a safety copy killed in the middle left in the
// data folder. Only while this program holds the folder.
void removeLeftovers(const QString &folder);
} // namespace DataBackup
