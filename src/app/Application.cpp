#include "app/Application.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Cursor.h"
#include "data/Database.h"

#include <QDir>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const SilentAbort &) {
        // A record rule refused a save; it has said why, if anything.
    } catch (const StoreError &e) {
        messages().showError(e.text());
    } catch (const std::exception &e) {
        messages().showError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

QString DataFolderLock::lockFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("loftmate.lock"));
}

bool DataFolderLock::claim(const QString &folder)
{
    // A folder that cannot be made is said by the opening of the database.
    if (!QDir().mkpath(folder))
        return true;
    lock_ = std::make_unique<QLockFile>(lockFile(folder));
    // Held as long as the program runs: only a lock whose program is gone is stale.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return true;
    const QLockFile::LockError error = lock_->error();
    lock_.reset();
    if (error != QLockFile::LockFailedError)
        return true; // a read-only folder: the database says what it can
    messages().showMessage(LangString(1006)
                               .arg(QDir::toNativeSeparators(folder)));
    return false;
}
