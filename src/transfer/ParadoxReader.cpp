/*
 * Runs both ends of the table reader. serve() is the entry of the child process: it opens the file
 * through ParadoxFile, whose checks throw FaultError, and uses Output to write the mark, the head,
 * the records and the end (or a fault) to standard output. A ParadoxReader object starts that
 * process as this same program with Command, takes the mark and the head in its constructor and
 * one record in each next(). All reading goes through need(), which fills buffer_ from the process
 * while at_ marks what has been taken. Every failure goes through fail(), which kills the process
 * before it throws ParadoxError.
 */
#include "transfer/ParadoxReader.h"

#include "base/Strings.h"
#include "transfer/ParadoxFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cstdio>
#include <cstring>
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

using Paradox::Fault;

// What the reader writes, all numbers little-endian: the mark, then
//   'H' record count (u32), field count (u32), per field: name (bytes), type (u8), size (u32)
//   'R' per field a tag (u8) and its value, once a record
//   'E' what became of long memos (u8), records written (u32)
// or, in place of any of these, 'X' fault (u16), number (i64), other (i64), field (bytes).
// Bytes are a length (u32) and the bytes; texts are UTF-8.
namespace {
// Both sides start with these bytes, so output that does not begin with them is refused before any
// field is read.
const QByteArray Mark = QByteArrayLiteral("LMTR1");
// One tag byte comes before each field value. Null, False and True carry nothing more, Real
// carries 8 bytes, Day an i64 Julian day, and Text or CutText a length-prefixed string; next()
// must decode them the same way.
enum Tag : quint8 { Null = 0, False = 1, True = 2, Real = 3, Day = 4, Text = 5, CutText = 6 };

// The reading side's output, written in large pieces.
class Output {
public:
    // The last bytes that serve() appended, an 'X' fault record among them, leave when it returns
    // and out is destroyed.
    ~Output() { flush(); }
    void u8(quint8 v) { buffer_.append(char(v)); }
    void u16(quint16 v) { append(qToLittleEndian(v)); }
    void u32(quint32 v) { append(qToLittleEndian(v)); }
    void i64(qint64 v) { append(qToLittleEndian(v)); }
    void real(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        append(qToLittleEndian(bits));
    }
    void bytes(const QByteArray &b)
    {
        u32(quint32(b.size()));
        buffer_.append(b);
    }
    void raw(const QByteArray &b) { buffer_.append(b); }
    // Any type other than bool, double, QDate and QString, an invalid QVariant included, becomes
    // Null. cut marks a text whose memo rest could not be taken, and next() counts each such text
    // into memosCut_.
    void value(const QVariant &v, bool cut)
    {
        switch (v.typeId()) {
        case QMetaType::Bool: u8(v.toBool() ? True : False); break;
        case QMetaType::Double: u8(Real); real(v.toDouble()); break;
        case QMetaType::QDate: u8(Day); i64(v.toDate().toJulianDay()); break;
        case QMetaType::QString: u8(cut ? CutText : Text); bytes(v.toString().toUtf8()); break;
        default: u8(Null); break;
        }
    }
    // This is checked once per record, so output leaves in pieces of at least 64 KiB. Records
    // flushed before pxlib crashes have already reached the reading side.
    void flushIfFull()
    {
        if (buffer_.size() >= 1 << 16)
            flush();
    }
    void flush()
    {
        if (!buffer_.isEmpty())
            std::fwrite(buffer_.constData(), 1, size_t(buffer_.size()), stdout);
        std::fflush(stdout);
        buffer_.clear();
    }

private:
    template<typename T> void append(T v) { buffer_.append(reinterpret_cast<const char *>(&v), sizeof v); }
    QByteArray buffer_;
};

// Rounds up to whole seconds for the message: 15000 gives 15, 1500 gives 2 and 1 gives 1.
QString seconds(int ms) { return QString::number((ms + 999) / 1000); }

QString native(const QString &fileName) { return QDir::toNativeSeparators(fileName); }

// The program's message for a fault the reader reported.
QString faultText(const QString &file, Fault fault, qint64 number, qint64 other, const QString &field)
{
    const QString n = QString::number(number);
    // NotATable, and any number outside the enumeration that arrives from the stream, end at the
    // general message after the switch.
    switch (fault) {
    case Fault::CannotOpen: return LangString(1451).arg(file);
    case Fault::Encrypted: return LangString(1452).arg(file);
    case Fault::Truncated: return LangString(1453).arg(file);
    case Fault::FieldSize: return LangString(1454).arg(file, field, n);
    case Fault::BrokenChain: return LangString(1455).arg(file, n);
    case Fault::BadBlock: return LangString(1456).arg(file, n);
    case Fault::RecordCount: return LangString(1457).arg(file, n, QString::number(other));
    case Fault::BadRecord: return LangString(1458).arg(file, n);
    case Fault::NotATable: break;
    }
    return LangString(1450).arg(file);
}
} // namespace

// Takes only "CMD FILE" or "CMD FILE --head", with the command word in argv[1]. The answer is 0
// even after a fault, because the fault travels in the stream.
int ParadoxReader::serve(int argc, char *argv[])
{
#ifdef Q_OS_LINUX
    // The reader ends with the program that asked for it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--head") != 0)) {
        std::fprintf(stderr, "usage: loftmate %s FILE [--head]\n", Command);
        return 2;
    }
    const bool headOnly = argc == 4;
    Output out;
    out.raw(Mark);
    try {
        // Opening runs the layout checks. A FaultError from here leaves only the mark before the
        // 'X' record, so the reading side meets it in readHead().
        ParadoxFile file(QFile::decodeName(argv[2]));
        const Paradox::Layout &layout = file.layout();
        out.u8('H');
        out.u32(quint32(layout.recordCount));
        out.u32(quint32(layout.fields.size()));
        for (const Paradox::Field &f : layout.fields) {
            out.bytes(QString::fromLatin1(f.name).toUtf8());
            out.u8(f.type);
            out.u32(quint32(f.size));
        }
        // With --head no record is read, and 'E' follows with a count of 0.
        const int records = headOnly ? 0 : file.recordCount();
        QList<int> cut;
        for (int r = 0; r < records; ++r) {
            // record() fills cut with the indexes of the fields whose text was cut; it is cleared
            // for each record.
            cut.clear();
            const QVariantList values = file.record(r, &cut);
            out.u8('R');
            for (int i = 0; i < values.size(); ++i)
                out.value(values.at(i), cut.contains(i));
            out.flushIfFull();
        }
        out.u8('E');
        out.u8(quint8(file.memoFile()));
        out.u32(quint32(records));
    } catch (const Paradox::FaultError &e) {
        out.u8('X');
        out.u16(quint16(e.fault));
        out.i64(e.number);
        out.i64(e.other);
        out.bytes(QString::fromLatin1(e.field).toUtf8());
    }
    return 0;
}

ParadoxReader::ParadoxReader(const QString &fileName, Part part, int patienceMs)
    : fileName_(fileName), patienceMs_(patienceMs)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("loftmate"));
    QStringList args{QString::fromLatin1(Command), fileName};
    if (part == Part::Head)
        args << QStringLiteral("--head");
    // The reader gets no input and its standard error is discarded, so only stdout carries data.
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice()); // what a dying pxlib prints is not ours to show
    process_.setReadChannel(QProcess::StandardOutput);
    process_.start(program, args, QIODevice::ReadOnly);
    // A process that never started is not running, so the error is thrown here directly and names
    // the program's path.
    if (!process_.waitForStarted(patienceMs_))
        throw ParadoxError(LangString(1461).arg(native(fileName_), native(program)));
    need(Mark.size());
    if (buffer_.mid(at_, Mark.size()) != Mark)
        fail(LangString(1459).arg(native(fileName_)));
    at_ += Mark.size();
    // When the constructor returns, the field list and record count are known and at_ stands
    // before the first record.
    readHead();
}

// A reader that is still writing or has hung is killed, with up to 5 seconds to reap it.
ParadoxReader::~ParadoxReader()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

int ParadoxReader::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// For "Speler.DB" the wanted name is "Speler.MB". The folder is searched case-insensitively, so
// "speler.mb" is found too. When no such file exists, the name is built beside the table so that a
// message can still name it.
QString ParadoxReader::memoFileName() const
{
    const QFileInfo table(fileName_);
    const QString wanted = table.completeBaseName() + QStringLiteral(".MB");
    for (const QFileInfo &info : table.dir().entryInfoList(QDir::Files))
        if (info.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return native(info.filePath());
    return native(table.dir().filePath(wanted));
}

// Every failure passes here, so no reader process outlives the ParadoxError.
void ParadoxReader::fail(const QString &text)
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    throw ParadoxError(text);
}

// Waits until the buffer holds `bytes` more; the reader's death, an early
// end or a silence longer than the patience ends the reading.
void ParadoxReader::need(qsizetype bytes)
{
    while (buffer_.size() - at_ < bytes) {
        // Once more than 1 MiB has been taken, that part is dropped and at_ moves back to 0, so
        // buffer_ does not keep every record read so far.
        if (at_ > (1 << 20)) {
            buffer_.remove(0, at_);
            at_ = 0;
        }
        if (process_.bytesAvailable() > 0) {
            buffer_ += process_.readAll();
            continue;
        }
        // This runs only when nothing is pending, so bytes written just before the end are taken
        // before a dead reader counts as an early end.
        if (process_.state() == QProcess::NotRunning)
            fail(LangString(1459).arg(native(fileName_)));
        // A wait that times out while the reader still runs and has sent nothing counts as a hang.
        // If the reader died instead, the next pass reports the early end.
        if (!process_.waitForReadyRead(patienceMs_) && process_.bytesAvailable() == 0
            && process_.state() != QProcess::NotRunning)
            fail(LangString(1460).arg(native(fileName_), seconds(patienceMs_)));
    }
}

quint8 ParadoxReader::takeU8()
{
    need(1);
    return quint8(buffer_.at(at_++));
}

quint32 ParadoxReader::takeU32()
{
    need(4);
    const quint32 v = qFromLittleEndian<quint32>(buffer_.constData() + at_);
    at_ += 4;
    return v;
}

qint64 ParadoxReader::takeI64()
{
    need(8);
    const qint64 v = qFromLittleEndian<qint64>(buffer_.constData() + at_);
    at_ += 8;
    return v;
}

double ParadoxReader::takeDouble()
{
    const quint64 bits = quint64(takeI64());
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

QByteArray ParadoxReader::takeBytes()
{
    const quint32 length = takeU32();
    // No text of a table file comes near this: a larger length is garbage.
    if (length > (64u << 20))
        fail(LangString(1459).arg(native(fileName_)));
    // The whole length must arrive, so a stream that stops inside a string fails in need().
    need(qsizetype(length));
    const QByteArray b = buffer_.mid(at_, qsizetype(length));
    at_ += qsizetype(length);
    return b;
}

void ParadoxReader::readHead()
{
    const quint8 kind = takeU8();
    // A fault found while opening the file comes in place of the head.
    if (kind == 'X')
        readFault();
    if (kind != 'H')
        fail(LangString(1459).arg(native(fileName_)));
    recordCount_ = int(takeU32());
    const quint32 count = takeU32();
    // A u32 count above INT_MAX turns negative in the int cast (0x80000000, for one) and is
    // refused here, like more than 255 fields.
    if (count > 255 || recordCount_ < 0)
        fail(LangString(1459).arg(native(fileName_)));
    for (quint32 i = 0; i < count; ++i) {
        ParadoxField f;
        f.name = QString::fromUtf8(takeBytes());
        f.type = takeU8();
        f.size = int(takeU32());
        fields_ << f;
    }
}

void ParadoxReader::readFault()
{
    const quint8 low = takeU8();
    // Two bytes, low first, rebuild the u16 that Output wrote little-endian.
    const auto fault = Fault(quint16(low | takeU8() << 8));
    const qint64 number = takeI64();
    const qint64 other = takeI64();
    const QString field = QString::fromUtf8(takeBytes());
    fail(faultText(native(fileName_), fault, number, other, field));
}

void ParadoxReader::readEnd()
{
    const quint8 memoFile = takeU8();
    const quint32 records = takeU32();
    // The end must state exactly the number of records taken through next(), so a lost or extra
    // record fails the whole reading.
    if (records != quint32(recordsRead_))
        fail(LangString(1459).arg(native(fileName_)));
    memoFileMissing_ = memoFile == quint8(ParadoxFile::MemoFile::Missing);
    ended_ = true;
    // Waits for the process to exit, so the destructor finds it finished.
    process_.waitForFinished(patienceMs_);
}

bool ParadoxReader::next(QVariantList &values)
{
    // After 'E' nothing more is read, and later calls keep answering false.
    if (ended_)
        return false;
    const quint8 kind = takeU8();
    if (kind == 'E') {
        readEnd();
        return false;
    }
    if (kind == 'X')
        readFault(); // met while reading the records: the header was sound
    // A record beyond the head's count is refused, so a damaged stream cannot deliver more records
    // than announced.
    if (kind != 'R' || recordsRead_ >= recordCount_)
        fail(LangString(1459).arg(native(fileName_)));
    values.clear();
    values.reserve(fields_.size());
    for (int i = 0; i < fields_.size(); ++i) {
        switch (takeU8()) {
        case Null: values << QVariant(); break;
        case False: values << false; break;
        case True: values << true; break;
        case Real: values << takeDouble(); break;
        case Day: values << QDate::fromJulianDay(takeI64()); break;
        case Text: values << QString::fromUtf8(takeBytes()); break;
        case CutText:
            values << QString::fromUtf8(takeBytes());
            ++memosCut_;
            break;
        // An unknown tag means the stream is out of step, and nothing after it can be decoded.
        default: fail(LangString(1459).arg(native(fileName_)));
        }
    }
    ++recordsRead_;
    return true;
}
