#include "base/SavedFile.h"

SavedFile::SavedFile(const QString &fileName) : file_(fileName) {}

SavedFile::~SavedFile() { cancel(); }

bool SavedFile::open()
{
    failed_ = false;
    error_.clear();
    return file_.open(QIODevice::WriteOnly) || fail();
}

bool SavedFile::fail()
{
    if (!failed_ && error_.isEmpty())
        error_ = file_.errorString();
    failed_ = true;
    if (file_.isOpen())
        file_.cancelWriting();
    return false;
}

bool SavedFile::write(const QByteArray &bytes)
{
    if (failed_ || !file_.isOpen())
        return false;
    // QSaveFile counts a write the disk took in part as written when it is
    // flushed on closing: every byte is counted here instead.
    return file_.write(bytes) == bytes.size() || fail();
}

bool SavedFile::commit()
{
    if (failed_ || !file_.isOpen())
        return false;
    if (!file_.flush())
        return fail();
    if (!file_.commit()) {
        error_ = file_.errorString();
        failed_ = true;
        return false;
    }
    return true;
}

void SavedFile::cancel()
{
    if (file_.isOpen()) {
        file_.cancelWriting();
        file_.commit(); // with writing cancelled, this only removes the draft
    }
}

QString SavedFile::errorString() const { return error_.isEmpty() ? file_.errorString() : error_; }

bool saveWholeFile(const QString &fileName, const QByteArray &bytes, QString *error)
{
    SavedFile file(fileName);
    const bool saved = file.open() && file.write(bytes) && file.commit();
    if (!saved && error)
        *error = file.errorString();
    return saved;
}
