#pragma once
// The backup archive: a header "Tor-vane Backup NNN VVV" (file count and
// volume, three digits each), a directory of "LLL name" entries back to
// back, then per file its size as 32-bit little-endian and its bytes.
// No checksum, no end marker: the file ends after the last content.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Archive {
// The header for `fileCount` files on volume `volume`.
QByteArray header(int fileCount, int volume = 0);
// One directory entry: the name's length in three digits, a blank, the name.
QByteArray directoryEntry(const QString &fileName);
// The longest name and the most files three digits can count.
constexpr int MaxNameLength = 999;
constexpr int MaxFiles = 999;
} // namespace Archive

// Writes one archive from the files of one folder. The archive appears only
// when it is complete: a failed run leaves no partial archive behind and an
// older file of the same name as it was.
class ArchiveWriter {
public:
    void AddFile(const QString &fileName) { files_.append(fileName); }
    void SetSourceDir(const QString &folder) { sourceDir_ = folder; }
    void SetArchiveName(const QString &path) { archiveName_ = path; }
    const QStringList &files() const { return files_; }

    // True when the archive is written; false after its own message.
    bool WriteArchive();
    // A quiet writer shows no message: the caller says what failed, with
    // errorText() as the reason.
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    QString errorText() const { return error_; }

private:
    QString sourcePath(const QString &fileName) const;
    bool fail(const QString &text);

    QStringList files_;
    QString sourceDir_;
    QString archiveName_;
    QString error_;
    bool quiet_ = false;
};

// Reads a whole archive and checks its form: the header, a directory of
// plain file names, every size within the file and nothing after the last
// content. Anything else is refused with the reason.
class ArchiveReader {
public:
    struct Entry {
        QString name;
        QByteArray content;
    };

    bool read(const QString &path);
    QString errorText() const { return error_; }
    const QList<Entry> &entries() const { return entries_; }
    // nullptr when the archive holds no file of that name (case ignored).
    const Entry *entry(const QString &name) const;

private:
    bool parse(const QByteArray &data);
    bool fail(const QString &why);

    QList<Entry> entries_;
    QString error_;
};
