#include "data/DataFolderLock.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/StoreLocation.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
// A lock file younger than this may be one that another copy is writing
// at this moment: it is left alone even when it does not read yet.
constexpr qint64 WritingGraceMs = 5000;

bool namesAProcess(const QString &file)
{
    QLockFile probe(file);
    qint64 pid = 0;
    QString host, application;
    return probe.getLockInfo(&pid, &host, &application) && pid > 0;
}

// A lock that names no process is no one's: it is removed (a folder in
// its place is moved aside, so that nothing in it is lost).
void clearLockOfNoOne(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return;
    if (info.isDir()) {
        if (!QDir().rmdir(file))
            QDir().rename(file, file + QStringLiteral(".moved-")
                                    + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
        return;
    }
    const qint64 age = info.lastModified().msecsTo(QDateTime::currentDateTime());
    if (!namesAProcess(file) && (age > WritingGraceMs || age < 0))
        QFile::remove(file);
}
} // namespace

QString DataFolderLock::lockFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("loftmate.lock"));
}

QString DataFolderLock::alreadyRunningText(const QString &folder)
{
    return LangString(1006).arg(QDir::toNativeSeparators(folder));
}

bool DataFolderLock::claim(const QString &folder)
{
    // A folder that cannot be made is said by the opening of the database.
    if (!QDir().mkpath(folder))
        return true;
    const QString file = lockFile(folder);
    clearLockOfNoOne(file);
    lock_ = std::make_unique<QLockFile>(file);
    // Held as long as the program runs: only a lock whose program is gone is stale.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return true;
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    if (error != QLockFile::LockFailedError)
        return true; // a read-only folder: the database says what it can
    messages().showMessage(alreadyRunningText(folder));
    return false;
}

bool DataFolderLock::claimUnlessServer(const QString &folder)
{
    const auto location = configuredLocation(folder);
    if (location && location->isServer())
        return true;
    return claim(folder);
}
