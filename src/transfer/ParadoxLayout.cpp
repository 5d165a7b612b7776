#include "transfer/ParadoxLayout.h"

#include <QFile>
#include <QVector>

namespace Paradox {
namespace {
// Where the header keeps what the reading relies on (all little-endian).
constexpr int RecordSizeAt = 0x00;
constexpr int HeaderSizeAt = 0x02;
constexpr int FileTypeAt = 0x04;
constexpr int BlockKilobytesAt = 0x05;
constexpr int RecordCountAt = 0x06;
constexpr int FileBlocksAt = 0x0C;
constexpr int FirstBlockAt = 0x0E;
constexpr int FieldCountAt = 0x21;
constexpr int Encryption1At = 0x25;
constexpr int VersionAt = 0x39;
constexpr int FixedHeaderSize = 0x58;
// Tables of version 4 and later carry a second part before the field list.
constexpr int Encryption2At = 0x5C;
constexpr int CodePageAt = 0x6A;
constexpr int DataHeaderEnd = 0x78;
// The first bytes of a data block: next block, previous block, and the
// bytes its records take beyond the first record.
constexpr int BlockHeadSize = 6;
// A table encrypted the newer way says so in its first encryption word.
constexpr quint32 SecondEncryptionWord = 0xFF00FF00;

quint8 u8(const QByteArray &b, int at) { return quint8(b.at(at)); }
quint16 u16(const QByteArray &b, int at) { return quint16(u8(b, at) | u8(b, at + 1) << 8); }
qint16 s16(const QByteArray &b, int at) { return qint16(u16(b, at)); }
quint32 u32(const QByteArray &b, int at) { return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16; }

[[noreturn]] void fail(Fault fault, qint64 number = 0, qint64 other = 0, const QByteArray &field = {})
{
    throw FaultError{fault, number, other, field};
}

// Data tables: indexed (0) and not indexed (2); the other types are index files.
bool isDataTable(int fileType) { return fileType == 0 || fileType == 2; }

bool knownBlockSize(int kilobytes)
{
    return kilobytes == 1 || kilobytes == 2 || kilobytes == 3 || kilobytes == 4 || kilobytes == 8 || kilobytes == 16
           || kilobytes == 32;
}

// Field names follow the field list, a pointer to the table name, one
// pointer a field and the table name itself.
int tableNameLength(int version) { return version >= 12 ? 261 : 79; }

QList<Field> readFields(const QByteArray &head, int version, int count)
{
    const int listAt = version >= 5 ? DataHeaderEnd : FixedHeaderSize;
    int at = listAt + 2 * count + 4 + 4 * count + tableNameLength(version);
    if (listAt + 2 * count > head.size() || at > head.size())
        fail(Fault::NotATable);
    QList<Field> fields;
    for (int i = 0; i < count; ++i) {
        const int end = head.indexOf('\0', at);
        if (end < 0 || end == at)
            fail(Fault::NotATable); // a name that runs past the header, or none
        Field f;
        f.name = head.mid(at, end - at);
        f.type = u8(head, listAt + 2 * i);
        // A BCD field's size byte gives its decimals; it always takes 17 bytes.
        f.size = f.type == Bcd ? 17 : u8(head, listAt + 2 * i + 1);
        if (!sizeFits(f.type, f.type == Bcd ? u8(head, listAt + 2 * i + 1) : f.size))
            fail(Fault::FieldSize, f.size, 0, f.name);
        fields << f;
        at = end + 1;
    }
    return fields;
}

// Follows the chain of data blocks from the first and answers how many
// records the blocks hold. Each block is visited once: a chain that comes
// back to a block, or names one beyond the file's blocks, is refused
// before pxlib walks it.
qint64 walkChain(QFile &file, int headerSize, int blockBytes, int fileBlocks, int firstBlock, int recordSize)
{
    const int perBlock = (blockBytes - BlockHeadSize) / recordSize;
    QVector<bool> seen(fileBlocks + 1, false);
    qint64 records = 0;
    for (int block = firstBlock; block != 0;) {
        if (block > fileBlocks || seen.at(block))
            fail(Fault::BrokenChain, block);
        seen[block] = true;
        if (!file.seek(headerSize + qint64(block - 1) * blockBytes))
            fail(Fault::Truncated);
        const QByteArray head = file.read(BlockHeadSize);
        if (head.size() != BlockHeadSize)
            fail(Fault::Truncated);
        const int extra = s16(head, 4);
        if (extra < -recordSize || (extra + recordSize) % recordSize != 0 || extra / recordSize + 1 > perBlock)
            fail(Fault::BadBlock, block);
        records += (extra + recordSize) / recordSize;
        block = u16(head, 0);
    }
    return records;
}
} // namespace

bool sizeFits(quint8 type, int size)
{
    switch (type) {
    case Alpha:
    case Bytes: return size >= 1 && size <= 255;
    case Date:
    case Long:
    case Time:
    case AutoInc: return size == 4;
    case Short: return size == 2;
    case Currency:
    case Number:
    case Timestamp: return size == 8;
    case Logical: return size == 1;
    case MemoBlob:
    case Blob:
    case FmtMemoBlob:
    case Ole:
    case Graphic: return size >= MemoPointerSize && size <= MemoPointerSize + 240;
    case Bcd: return size <= 32; // the decimals
    }
    return false;
}

Layout readLayout(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(Fault::CannotOpen);
    const qint64 fileSize = file.size();
    const QByteArray fixed = file.read(FixedHeaderSize);
    if (fixed.size() < FixedHeaderSize)
        fail(Fault::NotATable);
    const int version = u8(fixed, VersionAt);
    const int blockKilobytes = u8(fixed, BlockKilobytesAt);
    const int recordSize = u16(fixed, RecordSizeAt);
    const int headerSize = u16(fixed, HeaderSizeAt);
    const int fieldCount = s16(fixed, FieldCountAt);
    const int blockBytes = blockKilobytes * 1024;
    if (!isDataTable(u8(fixed, FileTypeAt)) || version < 3 || version > 12 || !knownBlockSize(blockKilobytes)
        || fieldCount < 1 || fieldCount > 255 || recordSize < 1 || recordSize > blockBytes - BlockHeadSize
        || headerSize < FixedHeaderSize)
        fail(Fault::NotATable);
    if (headerSize > fileSize)
        fail(Fault::Truncated);
    if (!file.seek(0))
        fail(Fault::CannotOpen);
    const QByteArray head = file.read(headerSize);
    if (head.size() != headerSize)
        fail(Fault::Truncated);
    if (version >= 5 && headerSize < DataHeaderEnd)
        fail(Fault::NotATable);

    quint32 encryption = u32(head, Encryption1At);
    if (encryption == SecondEncryptionWord)
        encryption = version >= 5 ? u32(head, Encryption2At) : 0;
    if (encryption != 0)
        fail(Fault::Encrypted);

    Layout layout;
    layout.fields = readFields(head, version, fieldCount);
    for (const Field &f : std::as_const(layout.fields))
        layout.recordSize += f.size;
    if (layout.recordSize != recordSize)
        fail(Fault::NotATable);
    layout.codePage = version >= 5 ? u16(head, CodePageAt) : 0;

    const int fileBlocks = u16(fixed, FileBlocksAt);
    if (fileSize < headerSize + qint64(fileBlocks) * blockBytes)
        fail(Fault::Truncated);
    const qint64 counted = qint32(u32(fixed, RecordCountAt));
    const qint64 held = fileBlocks > 0 ? walkChain(file, headerSize, blockBytes, fileBlocks, u16(fixed, FirstBlockAt), recordSize)
                                       : 0;
    // A count of 0 over blocks that hold records would empty the table it
    // replaces; any other difference reads records that are not there.
    if (counted != held)
        fail(Fault::RecordCount, counted, held);
    layout.recordCount = int(held);
    return layout;
}
} // namespace Paradox
