#pragma once
// A file written beside its place and put in that place only when every
// byte has reached the disk. A write the disk takes only in part (a disk
// that runs full in the middle), a refused write or a failed flush makes
// the whole file fail: the older file of that name stays as it was.
#include <QByteArray>
#include <QSaveFile>
#include <QString>

class SavedFile {
public:
    explicit SavedFile(const QString &fileName);
    ~SavedFile();
    SavedFile(const SavedFile &) = delete;
    SavedFile &operator=(const SavedFile &) = delete;

    bool open();
    // False once any write failed or fell short; later writes do nothing.
    bool write(const QByteArray &bytes);
    // Flushes, checks and takes the file's place; false when anything failed,
    // and then the place keeps its older file.
    bool commit();
    // Drops what was written; the place keeps its older file.
    void cancel();
    // Why the file failed, in the system's words.
    QString errorString() const;

private:
    bool fail();

    QSaveFile file_;
    QString error_;
    bool failed_ = false;
};

// Writes a whole file through SavedFile; on failure `error` says why.
bool saveWholeFile(const QString &fileName, const QByteArray &bytes, QString *error = nullptr);
