#pragma once
// The layout of a table file of the older installation (the Paradox
// format), read from its header and checked before pxlib reads a record:
// pxlib trusts the file, copies fields into fixed buffers by the sizes the
// header gives and follows the chain of data blocks wherever it points.
// Every size, block number and count it relies on is checked here.
#include <QByteArray>
#include <QList>
#include <QString>

namespace Paradox {
// The field types of the format: the type byte of the header's field list.
enum FieldType : quint8 {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    MemoBlob = 0x0C,
    Blob = 0x0D,
    FmtMemoBlob = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// The bytes at the end of a memo field that point into the memo file.
constexpr int MemoPointerSize = 10;

struct Field {
    QByteArray name; // as the header spells it (Latin-1)
    quint8 type = 0;
    int size = 0; // bytes in the record
};

struct Layout {
    QList<Field> fields;
    int recordSize = 0;
    int recordCount = 0;
    int codePage = 0;
};

// What is wrong with a file. The reader process reports it by number, so
// the values stay as they are.
enum class Fault : quint16 {
    CannotOpen = 1,   // missing or not readable
    NotATable = 2,    // another format, or a header that makes no sense
    Encrypted = 3,    // protected by a password in the older program
    Truncated = 4,    // shorter than its header says
    FieldSize = 5,    // a field's size is not a size of its type (field; number: the size)
    BrokenChain = 6,  // the chain of data blocks loops or leaves the file (number: the block)
    BadBlock = 7,     // a data block's record count is impossible (number: the block)
    RecordCount = 8,  // the header's record count (number) differs from the blocks' (other)
    BadRecord = 9,    // pxlib could not read a record (number: the record, from 1)
};

// Thrown by the checks and the reader process.
struct FaultError {
    Fault fault;
    qint64 number = 0;
    qint64 other = 0;
    QByteArray field; // the field's name, for FieldSize
};

// Whether a field of this type can have this size in the record (false
// for a type the format does not know).
bool sizeFits(quint8 type, int size);

// Reads and checks the header, the field list and the chain of data blocks
// of the file; throws FaultError.
Layout readLayout(const QString &fileName);
} // namespace Paradox
