/*
 * An archive starts with a 16-byte magic, a three-digit file count, a blank and a three-digit
 * volume. For each file a three-digit name length, a blank and the name follow, and then every
 * file's content in directory order, each led by a 4-byte little-endian size. ArchiveWriter builds
 * the directory in memory, copies each source in 64 KiB chunks into a SavedFile and commits it
 * only when all went well. ArchiveReader loads a whole file, checks every field, fills its entries
 * and accepts no bytes past the last file; any failure clears the entries and keeps the reason in
 * error_.
 */
#include "backup/Archief.h"

#include "base/Messages.h"
#include "base/SavedFile.h"
#include "base/Strings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

namespace {
const QByteArray Magic = QByteArrayLiteral("Tor-vane Backup ");
// For example, header(2, 0) is the magic followed by "002 000": 16 + 3 + 1 + 3 = 23 bytes.
constexpr int HeaderSize = 16 + 3 + 1 + 3; // magic, count, blank, volume
constexpr qint64 CopyChunk = 64 * 1024;

// rightJustified does not cut, so a number above 999 would give four digits and shift the fixed
// layout; WriteArchive checks counts and name lengths against Archive's limits first.
QByteArray threeDigits(int n) { return QByteArray::number(n).rightJustified(3, '0'); }

void backupBox(const QString &text) { messages().messageBox(text, LangString(13), Buttons::Ok, BoxKind::Error); }

QByteArray sizeField(quint32 size)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(size, bytes.data());
    return bytes;
}

// A plain file name: no folder part, nothing that could leave the folder
// it is unpacked into.
bool plainFileName(const QString &name)
{
    // The first character must be a letter, digit or underscore, so "data.db" passes while "../x",
    // ".hidden" or a name with a slash or backslash fails.
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z0-9_][A-Za-z0-9_.\-]*$)"));
    return plain.match(name).hasMatch() && name != QLatin1String("..");
}
} // namespace

QByteArray Archive::header(int fileCount, int volume)
{
    return Magic + threeDigits(fileCount) + ' ' + threeDigits(volume);
}

QByteArray Archive::directoryEntry(const QString &fileName)
{
    const QByteArray name = fileName.toLatin1();
    // For example, "data.db" becomes "007 data.db".
    return threeDigits(int(name.size())) + ' ' + name;
}

// --- writer ------------------------------------------------------------------------

bool ArchiveWriter::fail(const QString &text)
{
    error_ = text;
    if (!quiet_)
        backupBox(text);
    return false;
}

QString ArchiveWriter::sourcePath(const QString &fileName) const
{
    return QDir::toNativeSeparators(sourceDir_ + QLatin1Char('/') + fileName);
}

bool ArchiveWriter::WriteArchive()
{
    // The archive is written beside its place and takes that place only when
    // it is complete, so a failure never leaves half a backup that looks
    // whole; a return before the commit drops what was written.
    SavedFile archive(archiveName_);
    // The count is checked before anything is written, so a refused archive leaves no file behind.
    if (files_.size() > Archive::MaxFiles || !archive.open())
        return fail(LangString(12));
    QByteArray head = Archive::header(int(files_.size()));
    // All names are checked before the header is written, so a long name fails the archive before
    // any content is copied.
    for (const QString &name : std::as_const(files_)) {
        if (name.toLatin1().size() > Archive::MaxNameLength)
            return fail(LangString(12));
        head += Archive::directoryEntry(name);
    }
    if (!archive.write(head))
        return fail(LangString(15));

    for (const QString &name : std::as_const(files_)) {
        QFile source(sourcePath(name));
        if (!source.open(QIODevice::ReadOnly))
            return fail(LangString(16) + sourcePath(name) + LangString(17));
        const qint64 size = source.size();
        if (size > qint64(0xFFFFFFFFu)) // the size field has 32 bits
            return fail(LangString(12));
        if (!archive.write(sizeField(quint32(size))))
            return fail(LangString(15));
        qint64 copied = 0;
        while (copied < size) {
            // A file of 150 KiB is read as 64, 64 and 22 KiB; an empty read ends the loop early
            // and the size check below catches it.
            const QByteArray chunk = source.read(qMin(CopyChunk, size - copied));
            if (chunk.isEmpty())
                break;
            if (!archive.write(chunk))
                return fail(LangString(15));
            copied += chunk.size();
        }
        if (copied != size) // the file shrank or could not be read to its end
            return fail(LangString(16) + sourcePath(name) + LangString(17));
    }
    if (!archive.commit())
        return fail(LangString(15));
    return true;
}

// --- reader ------------------------------------------------------------------------

bool ArchiveReader::fail(const QString &why)
{
    // Clearing here means a parse that fails halfway leaves no partial entries.
    entries_.clear();
    error_ = why;
    return false;
}

const ArchiveReader::Entry *ArchiveReader::entry(const QString &name) const
{
    // Names are compared without case, and the first matching entry wins.
    for (const Entry &e : entries_)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool ArchiveReader::read(const QString &path)
{
    entries_.clear();
    error_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(LangString(1100).arg(file.errorString()));
    // Any file may be chosen: one that is no archive is not read into memory.
    if (!file.peek(HeaderSize).startsWith(Magic))
        return fail(LangString(1101));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(LangString(1100).arg(file.errorString()));
    return parse(data);
}

bool ArchiveReader::parse(const QByteArray &data)
{
    // Reads exactly three ASCII digits at the given offset: "012" gives 12; too few bytes left or
    // any non-digit gives false and leaves value untouched.
    auto digits = [&data](qsizetype at, int *value) {
        if (at + 3 > data.size())
            return false;
        int v = 0;
        for (qsizetype i = at; i < at + 3; ++i) {
            if (data[i] < '0' || data[i] > '9')
                return false;
            v = v * 10 + (data[i] - '0');
        }
        *value = v;
        return true;
    };

    int count = 0, volume = 0;
    // The count sits at offset 16, the blank at 19 and the volume at 20, matching what header
    // writes.
    if (data.size() < HeaderSize || !data.startsWith(Magic) || !digits(16, &count) || data[19] != ' '
        || !digits(20, &volume))
        return fail(LangString(1101));
    // Only volume 0 is accepted; any other number is reported in the message.
    if (volume != 0)
        return fail(LangString(1102).arg(volume));

    qsizetype at = HeaderSize;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        int length = 0;
        // Each directory entry needs three digits, a blank, a nonzero length and a name that ends
        // inside the data.
        if (!digits(at, &length) || at + 3 >= data.size() || data[at + 3] != ' ' || length == 0
            || at + 4 + length > data.size())
            return fail(LangString(1103));
        const QString name = QString::fromLatin1(data.mid(at + 4, length));
        if (!plainFileName(name))
            return fail(LangString(1103));
        names << name;
        at += 4 + length;
    }

    for (const QString &name : std::as_const(names)) {
        // The 4 size bytes must all be present before they are read.
        if (at + 4 > data.size())
            return fail(LangString(1104).arg(name));
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + at);
        at += 4;
        // The size is compared with the bytes that remain, so a size larger than the rest of the
        // file is refused before mid is called.
        if (qint64(size) > data.size() - at)
            return fail(LangString(1105).arg(name));
        entries_.append({name, data.mid(at, size)});
        at += size;
    }
    // Bytes left after the last file make the archive invalid; their number is shown in the
    // language's locale format.
    if (at != data.size())
        return fail(LangString(1106).arg(languageLocale().toString(data.size() - at)));
    return true;
}
