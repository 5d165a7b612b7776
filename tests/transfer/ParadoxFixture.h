#pragma once
// Writes table files in the older installation's format with pxlib, in the
// layouts of the club database's tables (or older ones, with fields left
// out), texts in a DOS code page: the fixtures of the import tests.
#include "data/TableDef.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>
#include <cstdlib>
#include <cstring>
#include <iconv.h>

extern "C" {
#include <paradox.h>
}

namespace ParadoxFixture {
inline QByteArray encoded(const QString &text, int codePage)
{
    iconv_t cd = iconv_open(QStringLiteral("CP%1").arg(codePage).toLatin1().constData(), "UTF-8");
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 4, '\0');
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    out.truncate(int(outPtr - out.data()));
    return out;
}

// rows hold one value per field of the table, in the table's order; the
// fields named in `leaveOut` are not written (an older layout).
inline void write(const QString &fileName, const TableDef &table, const QList<QVariantList> &rows,
                  const QStringList &leaveOut = {}, int codePage = 850)
{
    PX_boot();
    pxdoc_t *doc = PX_new();
    QList<int> kept;
    for (int i = 0; i < table.fields.size(); ++i)
        if (!leaveOut.contains(table.fields.at(i).name))
            kept << i;
    // pxlib takes the field list over and frees it.
    auto *fields = static_cast<pxfield_t *>(std::malloc(sizeof(pxfield_t) * size_t(kept.size())));
    for (int k = 0; k < kept.size(); ++k) {
        const FieldDef &f = table.fields.at(kept.at(k));
        pxfield_t &p = fields[k];
        p.px_fname = strdup(f.name.toLatin1().constData());
        p.px_fdc = 0;
        switch (f.type) {
        case FieldType::AutoInc: p.px_ftype = pxfAutoInc; p.px_flen = 4; break;
        case FieldType::Number: p.px_ftype = pxfNumber; p.px_flen = 8; break;
        case FieldType::Text: p.px_ftype = pxfAlpha; p.px_flen = f.width; break;
        case FieldType::Memo: p.px_ftype = pxfMemoBLOb; p.px_flen = f.width + 10; break;
        case FieldType::Logical: p.px_ftype = pxfLogical; p.px_flen = 1; break;
        case FieldType::Date: p.px_ftype = pxfDate; p.px_flen = 4; break;
        }
    }
    if (PX_create_file(doc, fields, int(kept.size()), QFile::encodeName(fileName).constData(), pxfFileTypNonIndexDB) < 0)
        qFatal("cannot create %s", qPrintable(fileName));
    doc->px_head->px_doscodepage = codePage;
    // Memos longer than the record's part go to the blob file beside the table.
    for (int k = 0; k < kept.size(); ++k)
        if (fields[k].px_ftype == pxfMemoBLOb) {
            QString blob = fileName;
            blob.replace(QRegularExpression(QStringLiteral("\\.db$"), QRegularExpression::CaseInsensitiveOption), QStringLiteral(".MB"));
            PX_set_blob_file(doc, QFile::encodeName(blob).constData());
            break;
        }
    QList<QByteArray> texts; // kept alive until the record is written
    for (const QVariantList &row : rows) {
        texts.clear();
        auto **values = static_cast<pxval_t **>(std::malloc(sizeof(pxval_t *) * size_t(kept.size())));
        for (int k = 0; k < kept.size(); ++k) {
            MAKE_PXVAL(doc, values[k]);
            pxval_t *v = values[k];
            const FieldDef &f = table.fields.at(kept.at(k));
            const QVariant value = row.value(kept.at(k));
            v->type = fields[k].px_ftype;
            if (value.isNull()) {
                v->isnull = 1;
                continue;
            }
            switch (f.type) {
            case FieldType::AutoInc: v->value.lval = long(value.toLongLong()); break;
            case FieldType::Number: v->value.dval = value.toDouble(); break;
            case FieldType::Logical: v->value.lval = value.toBool() ? 1 : 0; break;
            case FieldType::Date: v->value.lval = long(value.toDate().toJulianDay() - 1721425); break;
            case FieldType::Text:
            case FieldType::Memo:
                texts << encoded(value.toString(), codePage);
                v->value.str.val = texts.last().data();
                v->value.str.len = int(texts.last().size());
                break;
            }
        }
        PX_insert_record(doc, values);
        for (int k = 0; k < kept.size(); ++k)
            doc->free(doc, values[k]);
        std::free(values);
    }
    PX_close(doc);
    PX_delete(doc);
}
// Places in a written file, for tests that damage it: the header's record
// count, the encryption word of a password-protected table, a field's type
// byte (its size follows) and the start of a data block (its next block,
// then at +4 the bytes its records take beyond the first).
constexpr qint64 RecordCountAt = 0x06;
constexpr qint64 SecondEncryptionAt = 0x5C;
inline qint64 fieldTypeAt(int field) { return 0x78 + 2 * field; }

inline QByteArray readAt(const QString &fileName, qint64 at, qint64 length)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(at))
        qFatal("cannot read %s", qPrintable(fileName));
    return file.read(length);
}

inline qint64 blockAt(const QString &fileName, int block)
{
    const QByteArray head = readAt(fileName, 0, 6);
    const qint64 headerSize = quint8(head.at(2)) | quint8(head.at(3)) << 8;
    return headerSize + qint64(block - 1) * quint8(head.at(5)) * 1024;
}

// Writes `value` little-endian in `bytes` bytes at `at`.
inline void patch(const QString &fileName, qint64 at, quint32 value, int bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(at))
        qFatal("cannot patch %s", qPrintable(fileName));
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b.append(char((value >> (8 * i)) & 0xFF));
    file.write(b);
}
} // namespace ParadoxFixture
