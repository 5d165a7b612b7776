#include "transfer/ParadoxFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVector>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <optional>

extern "C" {
#include <paradox.h>
}

using Paradox::Fault;
using Paradox::FaultError;

namespace {
// pxlib's own messages (English, naming no file) are not shown: a call
// that fails answers so, and the reader reports the fault by number.
void ignoreError(pxdoc_t *, int, const char *, void *) {}

quint16 u16(const char *p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
quint32 u32(const char *p) { return quint32(u16(p)) | quint32(u16(p + 2)) << 16; }

// Paradox dates count days from 1 January of the year 1; the serial day
// number of that day is 1721425.
QDate paradoxDate(long days) { return QDate::fromJulianDay(days + 1721425); }

// Texts in the file's code page (a DOS or Windows code page named in the
// header), converted to Unicode through iconv.
class CodePage {
public:
    explicit CodePage(int number)
    {
        if (number > 0)
            cd_ = iconv_open("UTF-8", QStringLiteral("CP%1").arg(number).toLatin1().constData());
    }
    ~CodePage()
    {
        if (cd_ != iconv_t(-1))
            iconv_close(cd_);
    }
    CodePage(const CodePage &) = delete;
    CodePage &operator=(const CodePage &) = delete;

    QString toUnicode(const char *text, int length) const
    {
        if (cd_ == iconv_t(-1))
            return QString::fromLatin1(text, length); // an unknown code page: read as Latin-1
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        QByteArray out(length * 4 + 4, Qt::Uninitialized);
        char *in = const_cast<char *>(text);
        size_t inLeft = size_t(length);
        char *outPtr = out.data();
        size_t outLeft = size_t(out.size());
        while (inLeft > 0) {
            if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                break;
            // A byte the code page does not know becomes a replacement character.
            const char replacement[] = "\xEF\xBF\xBD";
            if (outLeft < 3)
                break;
            std::memcpy(outPtr, replacement, 3);
            outPtr += 3;
            outLeft -= 3;
            ++in;
            --inLeft;
        }
        return QString::fromUtf8(out.constData(), int(outPtr - out.constData()));
    }

private:
    iconv_t cd_ = iconv_t(-1);
};

// The memo file beside a table (the table's name with ".MB", in any case)
// holds the memos longer than their record's part. The pointer at the end
// of a memo field gives the block (a multiple of 4 KiB) and, in its lowest
// byte, the slot within a block shared by small memos (0xFF for a block of
// its own), then the memo's length. Every offset is checked against the
// file before it is read.
class MemoReader {
public:
    explicit MemoReader(const QString &tableFile)
    {
        const QFileInfo table(tableFile);
        const QString wanted = table.completeBaseName() + QStringLiteral(".mb");
        for (const QFileInfo &info : table.dir().entryInfoList(QDir::Files))
            if (info.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
                file_.setFileName(info.filePath());
    }

    // The memo's bytes; no value when the memo file is missing or damaged
    // (state says which).
    std::optional<QByteArray> read(const char *pointer, ParadoxFile::MemoFile &state)
    {
        if (!open()) {
            state = missing_ ? ParadoxFile::MemoFile::Missing : ParadoxFile::MemoFile::Damaged;
            return std::nullopt;
        }
        std::optional<QByteArray> memo = readAt(u32(pointer) & 0xFFFFFF00u, int(u32(pointer) & 0xFF), u32(pointer + 4));
        if (!memo)
            state = ParadoxFile::MemoFile::Damaged;
        else if (state == ParadoxFile::MemoFile::NotNeeded)
            state = ParadoxFile::MemoFile::Read;
        return memo;
    }

private:
    static constexpr qint64 BlockSize = 4096;
    static constexpr int OwnBlockHead = 9;    // type, blocks, length, change count
    static constexpr int SharedBlockHead = 12; // then five bytes a slot
    static constexpr int SlotSize = 5;         // start and length in 16 bytes, change count, length mod 16

    bool open()
    {
        if (!opened_) {
            opened_ = true;
            missing_ = file_.fileName().isEmpty() || !file_.exists();
            // The first block is the file's header block: type 0.
            good_ = !missing_ && file_.open(QIODevice::ReadOnly) && file_.size() >= BlockSize
                    && file_.read(1) == QByteArray(1, '\0');
        }
        return good_;
    }

    std::optional<QByteArray> bytes(qint64 at, qint64 length)
    {
        if (at < 0 || length < 0 || at + length > file_.size() || !file_.seek(at))
            return std::nullopt;
        QByteArray data = file_.read(length);
        if (data.size() != length)
            return std::nullopt;
        return data;
    }

    std::optional<QByteArray> readAt(qint64 block, int slot, quint32 length)
    {
        if (block == 0 || block % BlockSize != 0)
            return std::nullopt;
        const auto head = bytes(block, OwnBlockHead);
        if (!head)
            return std::nullopt;
        const char *h = head->constData();
        if (h[0] == 2 && slot == 0xFF) {
            if (u32(h + 3) != length)
                return std::nullopt;
            return bytes(block + OwnBlockHead, length);
        }
        if (h[0] == 3 && slot != 0xFF && SharedBlockHead + (slot + 1) * SlotSize <= BlockSize) {
            const auto entry = bytes(block + SharedBlockHead + slot * SlotSize, SlotSize);
            if (!entry)
                return std::nullopt;
            const int start = quint8(entry->at(0)) * 16;
            const int units = quint8(entry->at(1));
            const qint64 stored = qint64(units - 1) * 16 + quint8(entry->at(4));
            if (units < 1 || stored != length || start < SharedBlockHead || start + stored > BlockSize)
                return std::nullopt;
            return bytes(block + start, length);
        }
        return std::nullopt;
    }

    QFile file_;
    bool opened_ = false, missing_ = false, good_ = false;
};
} // namespace

struct ParadoxFile::Impl {
    pxdoc_t *doc = nullptr;
    std::unique_ptr<CodePage> codePage;
    std::unique_ptr<MemoReader> memos;
    QVector<int> offsets; // where each field starts in the raw record
    QByteArray raw;

    QString text(const char *bytes, int length) const
    {
        return codePage->toUnicode(bytes, int(qstrnlen(bytes, size_t(length))));
    }
};

ParadoxFile::ParadoxFile(const QString &fileName) : d_(std::make_unique<Impl>())
{
    layout_ = Paradox::readLayout(fileName);
    static const bool booted = [] {
        PX_boot();
        return true;
    }();
    Q_UNUSED(booted);
    d_->doc = PX_new2(ignoreError, nullptr, nullptr, nullptr);
    if (!d_->doc || PX_open_file(d_->doc, QFile::encodeName(fileName).constData()) < 0
        || PX_get_num_records(d_->doc) != layout_.recordCount || PX_get_recordsize(d_->doc) != layout_.recordSize)
        throw FaultError{Fault::NotATable};
    int offset = 0;
    for (const Paradox::Field &f : std::as_const(layout_.fields)) {
        d_->offsets << offset;
        offset += f.size;
    }
    d_->raw.resize(layout_.recordSize);
    d_->codePage = std::make_unique<CodePage>(layout_.codePage);
    d_->memos = std::make_unique<MemoReader>(fileName);
}

ParadoxFile::~ParadoxFile()
{
    if (d_->doc)
        PX_delete(d_->doc); // closes the file too
}

QVariantList ParadoxFile::record(int recno, QList<int> *cutMemos)
{
    pxdoc_t *doc = d_->doc;
    char *raw = d_->raw.data();
    if (recno < 0 || recno >= layout_.recordCount || PX_get_record(doc, recno, raw) == nullptr)
        throw FaultError{Fault::BadRecord, recno + 1};
    QVariantList result;
    result.reserve(layout_.fields.size());
    for (int i = 0; i < layout_.fields.size(); ++i) {
        const Paradox::Field &f = layout_.fields.at(i);
        char *data = raw + d_->offsets.at(i);
        QVariant value;
        long integer = 0;
        short small = 0;
        double real = 0;
        char byte = 0;
        switch (f.type) {
        case Paradox::Alpha:
            if (data[0] != '\0')
                value = d_->text(data, f.size);
            break;
        case Paradox::MemoBlob:
        case Paradox::FmtMemoBlob: {
            // The record holds the memo's first part and, at its end, its
            // length and where the memo file keeps all of it.
            const int lead = f.size - Paradox::MemoPointerSize;
            const quint32 length = u32(data + lead + 4);
            if (length == 0)
                break;
            if (length <= quint32(lead)) {
                value = d_->text(data, int(length));
                break;
            }
            if (const auto whole = d_->memos->read(data + lead, memoFile_)) {
                value = d_->text(whole->constData(), int(whole->size()));
            } else {
                value = d_->text(data, lead);
                if (cutMemos)
                    *cutMemos << i;
            }
            break;
        }
        case Paradox::Logical:
            if (PX_get_data_byte(doc, data, f.size, &byte) > 0)
                value = byte != 0;
            break;
        case Paradox::Date:
            if (PX_get_data_long(doc, data, f.size, &integer) > 0)
                value = paradoxDate(integer);
            break;
        case Paradox::Short:
            if (PX_get_data_short(doc, data, f.size, &small) > 0)
                value = double(small);
            break;
        case Paradox::Long:
        case Paradox::AutoInc:
            if (PX_get_data_long(doc, data, f.size, &integer) > 0)
                value = double(integer);
            break;
        case Paradox::Number:
        case Paradox::Currency:
            if (PX_get_data_double(doc, data, f.size, &real) > 0)
                value = real;
            break;
        default:
            break; // blobs, pictures, times: not fields of the club tables
        }
        result << value;
    }
    return result;
}
