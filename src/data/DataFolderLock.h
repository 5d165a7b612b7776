#pragma once
// One copy of the program per data folder: two copies writing the same
// database would undo each other's changes. The lock is a file in the
// folder. Only a running copy of this program keeps it: a lock left by a
// program that was killed, one a power cut left empty, one that holds
// nothing readable and a folder in its place are taken over.
#include <QLockFile>
#include <QString>
#include <memory>

class DataFolderLock {
public:
    // Takes the folder's lock; when another running copy holds it, says so
    // through the message service and answers false.
    bool claim(const QString &folder);
    // The program's lock: taken only while the data in force is the folder's
    // SQLite file. Copies on several PCs share a database server, which
    // keeps their writes apart, so there it holds nothing and answers true.
    bool claimUnlessServer(const QString &folder);
    static QString lockFile(const QString &folder);
    // The text shown when another copy holds the folder.
    static QString alreadyRunningText(const QString &folder);

private:
    std::unique_ptr<QLockFile> lock_;
};
