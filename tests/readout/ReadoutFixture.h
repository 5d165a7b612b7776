#pragma once
// One timing unit's clocked flight as the tests use it: the records as the
// unit sends them (and as the simulator's flights file describes them), and
// the lines the readout file must then hold, written out by hand.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace ReadoutFixture {
inline void put(QByteArray &r, int offset, const QByteArray &text) { r.replace(offset, text.size(), text); }

// Thirteen groups of two characters, as they stand in a flight record.
inline const int flightGroupOffsets[] = {16, 19, 34, 37, 40, 49, 52, 58, 61, 64, 67, 70, 73};

// Flight record: name at 3, groups "first", "first+1", ... (two digits).
inline QJsonObject flight(const QString &name, int first)
{
    QJsonObject bytes;
    int n = first;
    for (int offset : flightGroupOffsets)
        bytes.insert(QString::number(offset), QString::number(n++).rightJustified(2, QLatin1Char('0')));
    // Bytes the file never shows, to catch a shifted copy.
    bytes.insert(QStringLiteral("15"), QStringLiteral("#"));
    bytes.insert(QStringLiteral("18"), QStringLiteral("#"));
    return {{QStringLiteral("name"), name}, {QStringLiteral("bytes"), bytes}};
}
inline QByteArray flightGroups(int first)
{
    QByteArray g;
    for (int n = first; n < first + 13; ++n)
        g += QByteArray::number(n).rightJustified(2, '0');
    return g;
}

inline QJsonObject pigeon(const QString &number, const QString &sex, const QString &state, const QString &tail)
{
    const QJsonObject bytes{{QStringLiteral("9"), QStringLiteral("BE")},
                            {QStringLiteral("12"), QStringLiteral("26")},
                            {QStringLiteral("15"), number},
                            {QStringLiteral("28"), tail},
                            {QStringLiteral("46"), QStringLiteral("07")},
                            {QStringLiteral("58"), QStringLiteral("11")},
                            {QStringLiteral("61"), QStringLiteral("12")},
                            {QStringLiteral("64"), QStringLiteral("99")},
                            {QStringLiteral("67"), QStringLiteral("13")},
                            {QStringLiteral("70"), QStringLiteral("14")},
                            {QStringLiteral("73"), QStringLiteral("15")}};
    return {{QStringLiteral("sex"), sex}, {QStringLiteral("state"), state}, {QStringLiteral("bytes"), bytes}};
}

// A clocked pigeon, a hen not clocked, and one left out of the file.
inline QJsonArray threePigeons()
{
    return {pigeon(QStringLiteral("1234567890"), QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("T001")),
            pigeon(QStringLiteral("2345678901"), QStringLiteral("M"), QStringLiteral("0"), QStringLiteral("T002")),
            pigeon(QStringLiteral("3456789012"), QStringLiteral(" "), QStringLiteral("5"), QStringLiteral("T003"))};
}

inline QJsonObject unit(const QJsonArray &flights, const QString &name = QStringLiteral("PEETERS JAN"),
                        const QString &licence = QStringLiteral("BE1234567"), const QJsonArray &pigeons = threePigeons())
{
    return {{QStringLiteral("fancier"),
             QJsonObject{{QStringLiteral("licence"), licence},
                         {QStringLiteral("name"), name},
                         {QStringLiteral("town"), QStringLiteral("GENT")}}},
            {QStringLiteral("flights"), flights},
            {QStringLiteral("pigeons"), pigeons}};
}

// The lines of unit() with the flight whose groups start at `first`.
inline QByteArray expectedBlock(int first, const QByteArray &name20 = "PEETERS JAN         ",
                                const QByteArray &code = "123456")
{
    return "1" + code + "003" + name20 + "\r\n"
        + "2" + code + "1" + flightGroups(first) + "\r\n"
        + "3" + code + "BE261234567890C071" + "1112131415" + "0000000000000000000000000000" + "T001\r\n"
        + "3" + code + "BE262345678901H07" + "00000000000" + "0000000000000000000000000000" + "T002\r\n";
}
} // namespace ReadoutFixture
