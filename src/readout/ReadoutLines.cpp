/*
 * Turns the records a timing unit hands over into the fixed-width CR LF lines of the readout file,
 * and tests a flight record against the chosen race name. Each line starts with a type digit and
 * the six-character fancier code. unitBlock builds all of a unit's lines from the blanked fancier
 * record, so zero bytes from it never reach the file.
 */
#include "readout/ReadoutLines.h"

using namespace ReadoutRecords;

namespace ReadoutLines {
namespace {
const QByteArray lineEnd = QByteArrayLiteral("\r\n");

// Bytes 2 to 7 of the fancier record: the licence number from its third character.
QByteArray fancierCode(const QByteArray &fancier) { return fancier.mid(2, 6); }

// Takes two bytes from each offset in turn; thirteen offsets give the 26 characters of a flight
// line's groups.
QByteArray groups(const QByteArray &record, std::initializer_list<int> offsets)
{
    QByteArray out;
    for (int offset : offsets)
        out += record.mid(offset, 2);
    return out;
}
} // namespace

QByteArray comparableName(const QByteArray &name)
{
    // "ROME\0  " and "rome " both give "ROME". Bytes at or below a blank are trimmed from the end
    // only.
    QByteArray s = name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
    while (!s.isEmpty() && uint8_t(s.back()) <= ' ')
        s.chop(1);
    return s.toUpper();
}

bool flightMatches(const QByteArray &flightRecord, const QString &filter)
{
    if (filter.isEmpty())
        return true;
    // Bytes 3 to 14 of the flight record hold its name.
    return comparableName(flightRecord.mid(3, 12)) == comparableName(filter.toLatin1());
}

QByteArray blankedFancier(const QByteArray &fancierRecord)
{
    QByteArray blanked = fancierRecord;
    blanked.replace('\0', ' ');
    return blanked;
}

QByteArray headerLine(const QDate &date)
{
    return '0' + date.toString(QStringLiteral("ddMMyy")).toLatin1();
}

QByteArray fancierLine(const QByteArray &fancier, int pigeonRecords)
{
    // 7 records give "007" and 1200 give "999", so the field always keeps three characters.
    const QByteArray count = QByteArray::number(std::min(pigeonRecords, 999)).rightJustified(3, '0');
    return '1' + fancierCode(fancier) + count + fancier.mid(9, 20);
}

QByteArray flightLine(const QByteArray &fancier, const QByteArray &flight)
{
    return '2' + fancierCode(fancier) + '1'
        + groups(flight, {16, 19, 34, 37, 40, 49, 52, 58, 61, 64, 67, 70, 73});
}

QByteArray pigeonLine(const QByteArray &fancier, const QByteArray &pigeon)
{
    // The widths add up to 67: 1, 6, then 2+2+10 for the ring, 1 for the sex, 2, 11 for the
    // clocking, 28 zeros and a 4-byte tail.
    QByteArray line = '3' + fancierCode(fancier) + pigeon.mid(9, 2) + pigeon.mid(12, 2) + pigeon.mid(15, 10);
    line += pigeon.at(26) == ' ' ? 'C' : 'H';
    line += pigeon.mid(46, 2);
    // An unclocked pigeon gets eleven zeros, the same width as '1' plus five groups.
    if (pigeon.at(76) == Clocked)
        line += '1' + groups(pigeon, {58, 61, 67, 70, 73}); // the group at 64 is not used
    else
        line += QByteArray(11, '0');
    line += QByteArrayLiteral("00000000" "0000" "00000000" "00000000");
    line += pigeon.mid(28, 4);
    return line;
}

QByteArray unitBlock(const QByteArray &fancierRecord, const QByteArray &flightRecord,
                     const QList<QByteArray> &pigeonRecords)
{
    const QByteArray fancier = blankedFancier(fancierRecord);
    // The count passed covers all records received, those left out included, although left-out
    // pigeons get no line.
    QByteArray block = fancierLine(fancier, int(pigeonRecords.size())) + lineEnd;
    block += flightLine(fancier, flightRecord) + lineEnd;
    for (const QByteArray &pigeon : pigeonRecords)
        if (pigeon.at(76) != LeftOut)
            block += pigeonLine(fancier, pigeon) + lineEnd;
    return block;
}
} // namespace ReadoutLines
