#include "transfer/ParadoxFile.h"

#include "base/Strings.h"
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QVector>

#include <cerrno>
#include <cstring>
#include <iconv.h>

extern "C" {
#include <paradox.h>
}

namespace {
// pxlib reports errors through a handler; the reader collects them and
// turns the first one into an exception after the call that raised it.
void collectError(pxdoc_t *, int type, const char *message, void *data)
{
    if (type == PX_Warning)
        return;
    auto *errors = static_cast<QStringList *>(data);
    errors->append(QString::fromLocal8Bit(message));
}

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
} // namespace

struct ParadoxFile::Impl {
    pxdoc_t *doc = nullptr;
    QStringList errors;
    std::unique_ptr<CodePage> codePage;
    QVector<int> offsets; // where each field starts in the raw record
    QByteArray raw;

    void throwIfFailed(const QString &fileName)
    {
        if (!errors.isEmpty()) {
            const QString why = errors.first();
            errors.clear();
            throw ParadoxError(QStringLiteral("%1: %2").arg(fileName, why));
        }
    }
};

ParadoxFile::ParadoxFile(const QString &fileName) : d_(std::make_unique<Impl>()), fileName_(fileName)
{
    static const bool booted = [] {
        PX_boot();
        return true;
    }();
    Q_UNUSED(booted);
    if (!QFile::exists(fileName))
        throw ParadoxError(LangString(1120).arg(fileName));
    d_->doc = PX_new2(collectError, nullptr, nullptr, nullptr);
    if (!d_->doc)
        throw ParadoxError(LangString(1121).arg(fileName));
    d_->doc->errorhandler_user_data = &d_->errors;
    if (PX_open_file(d_->doc, QFile::encodeName(fileName).constData()) < 0) {
        const QString why = d_->errors.value(0, LangString(1122));
        throw ParadoxError(QStringLiteral("%1: %2").arg(fileName, why));
    }
    d_->throwIfFailed(fileName);
    const pxhead_t *head = d_->doc->px_head;
    if (!head || head->px_numfields <= 0 || head->px_recordsize <= 0 || head->px_numrecords < 0)
        throw ParadoxError(LangString(1123).arg(fileName));
    // A file cut off (a copy that broke off, a full disk) lacks data blocks
    // that the header counts.
    const qint64 blockSize = qint64(head->px_maxtablesize) * 1024;
    if (blockSize <= 0 || QFileInfo(fileName).size() < head->px_headersize + qint64(head->px_fileblocks) * blockSize)
        throw ParadoxError(LangString(1124).arg(fileName));
    int offset = 0;
    for (int i = 0; i < head->px_numfields; ++i) {
        const pxfield_t *f = PX_get_field(d_->doc, i);
        if (!f || !f->px_fname || f->px_flen <= 0)
            throw ParadoxError(LangString(1125).arg(fileName));
        fieldNames_ << QString::fromLatin1(f->px_fname);
        d_->offsets << offset;
        offset += f->px_flen;
    }
    if (offset != head->px_recordsize)
        throw ParadoxError(LangString(1126).arg(fileName));
    d_->raw.resize(head->px_recordsize);
    d_->codePage = std::make_unique<CodePage>(head->px_doscodepage);
}

ParadoxFile::~ParadoxFile()
{
    if (d_->doc) {
        PX_close(d_->doc);
        PX_delete(d_->doc);
    }
}

int ParadoxFile::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fieldNames_.size(); ++i)
        if (fieldNames_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ParadoxFile::recordCount() const { return PX_get_num_records(d_->doc); }
int ParadoxFile::codePage() const { return d_->doc->px_head->px_doscodepage; }

QVariantList ParadoxFile::record(int recno)
{
    pxdoc_t *doc = d_->doc;
    pxval_t **values = PX_retrieve_record(doc, recno);
    if (!values) {
        d_->errors.clear();
        throw ParadoxError(LangString(1127).arg(fileName_).arg(recno + 1));
    }
    QVariantList result;
    result.reserve(fieldNames_.size());
    bool rawRead = false;
    for (int i = 0; i < fieldNames_.size(); ++i) {
        pxval_t *v = values[i];
        const pxfield_t *f = PX_get_field(doc, i);
        QVariant value;
        if (!v->isnull) {
            switch (f->px_ftype) {
            case pxfAlpha:
                if (v->value.str.val)
                    value = d_->codePage->toUnicode(v->value.str.val, int(std::strlen(v->value.str.val)));
                break;
            case pxfMemoBLOb:
            case pxfFmtMemoBLOb:
                if (v->value.str.val) {
                    value = d_->codePage->toUnicode(v->value.str.val, int(qstrnlen(v->value.str.val, v->value.str.len)));
                } else {
                    // A memo longer than the record's part lives in the blob
                    // file; the part the record holds is kept.
                    if (!rawRead && PX_get_record(doc, recno, d_->raw.data()) != nullptr)
                        rawRead = true;
                    ++memosCut_;
                    if (rawRead) {
                        const char *lead = d_->raw.constData() + d_->offsets.at(i);
                        const int room = f->px_flen - 10;
                        value = d_->codePage->toUnicode(lead, int(qstrnlen(lead, size_t(qMax(room, 0)))));
                    }
                }
                break;
            case pxfLogical:
                value = v->value.lval != 0;
                break;
            case pxfDate:
                value = paradoxDate(v->value.lval);
                break;
            case pxfShort:
            case pxfLong:
            case pxfAutoInc:
                value = double(v->value.lval);
                break;
            case pxfNumber:
            case pxfCurrency:
                value = v->value.dval;
                break;
            default:
                break; // blobs, pictures, times: not fields of these tables
            }
        }
        result << value;
        if (!v->isnull && (f->px_ftype == pxfAlpha || f->px_ftype == pxfMemoBLOb || f->px_ftype == pxfFmtMemoBLOb
                           || f->px_ftype == pxfBCD || f->px_ftype == pxfBytes || f->px_ftype == pxfBLOb
                           || f->px_ftype == pxfOLE || f->px_ftype == pxfGraphic))
            if (v->value.str.val)
                doc->free(doc, v->value.str.val);
        doc->free(doc, v);
    }
    doc->free(doc, values);
    // A memo read from the record's part raised "not in the record"; that
    // is not a fault of the file.
    d_->errors.removeIf([](const QString &e) { return e.contains(QLatin1String("blob"), Qt::CaseInsensitive); });
    d_->throwIfFailed(fileName_);
    return result;
}
