// The lines of the readout file, byte for byte, from records as a timing
// unit sends them.
#include "readout/ReadoutLines.h"

#include <QtTest>

namespace {
QByteArray zeros(int n) { return QByteArray(n, '\0'); }

// Builds a 102-byte fancier record with the licence from byte 0, the name from byte 9 and "GENT"
// from byte 63. Every other byte is zero, so the name's padding is zero bytes.
QByteArray fancierRecord(const QByteArray &licence, const QByteArray &name)
{
    QByteArray r = zeros(102);
    r.replace(0, licence.size(), licence);
    r.replace(9, name.size(), name);
    r.replace(63, 4, "GENT");
    return r;
}

// Builds a 77-byte pigeon record with 'P' at byte 0, the country at 9, the year at 12, the
// ten-digit number at 15, the sex at 26, a four-byte field at 28 and "42" at 46. Two-byte groups
// sit at 58, 61, 64, 67, 70 and 73, and the state byte is at 76.
QByteArray pigeonRecord(char sex, char state)
{
    QByteArray r = zeros(77);
    r[0] = 'P';
    r.replace(9, 2, "NL");
    r.replace(12, 2, "25");
    r.replace(15, 10, "0123456789");
    r[26] = sex;
    r.replace(28, 4, "Z9Z9");
    r.replace(46, 2, "42");
    r.replace(58, 2, "a1");
    r.replace(61, 2, "b2");
    r.replace(64, 2, "--"); // never copied
    r.replace(67, 2, "c3");
    r.replace(70, 2, "d4");
    r.replace(73, 2, "e5");
    r[76] = state;
    return r;
}
} // namespace

class TestReadoutLines : public QObject {
    Q_OBJECT
private slots:
    void header()
    {
        // The header is '0' followed by the day, the month and the two-digit year: 7 March 2026
        // gives 0, 07, 03, 26.
        QCOMPARE(ReadoutLines::headerLine(QDate(2026, 3, 7)), QByteArray("0070326"));
        QCOMPARE(ReadoutLines::headerLine(QDate(2031, 12, 31)), QByteArray("0311231"));
    }

    void fancierLine_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("expected");
        // An expected fancier line is '1', bytes 2 to 7 of the licence ("123456" from BE1234567),
        // a three-digit count, and the name blank-padded or cut to 20 characters, 30 bytes in all.
        QTest::addRow("short name, zeros become blanks") << QByteArray("JAN") << 7 << QByteArray("1123456007JAN                 ");
        QTest::addRow("12 characters padded with 8 blanks") << QByteArray("ABCDEFGHIJKL") << 0 << QByteArray("1123456000ABCDEFGHIJKL        ");
        QTest::addRow("21 characters: the first 20") << QByteArray("ABCDEFGHIJKLMNOPQRSTU") << 42 << QByteArray("1123456042ABCDEFGHIJKLMNOPQRST");
        QTest::addRow("999 records") << QByteArray("X") << 999 << QByteArray("1123456999X                   ");
        // A count of 1000 does not fit in three digits and is shown as 999.
        QTest::addRow("1000 records cannot show: 999") << QByteArray("X") << 1000 << QByteArray("1123456999X                   ");
    }
    void fancierLine()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, count);
        QFETCH(QByteArray, expected);
        // blankedFancier runs first and turns the zero padding after the name into blanks.
        const QByteArray fancier = ReadoutLines::blankedFancier(fancierRecord("BE1234567", name));
        const QByteArray line = ReadoutLines::fancierLine(fancier, count);
        QCOMPARE(line, expected);
        QCOMPARE(line.size(), 30);
    }

    // Every byte of the flight record except byte 0 gets its own value, '!' plus its index mod 90,
    // so '!' to 'z'. The line then shows exactly which offsets were copied: an eight-byte prefix
    // plus thirteen two-byte groups, 8 + 26 = 34 bytes.
    void flightLine()
    {
        QByteArray flight = zeros(86);
        flight[0] = 'F';
        for (int i = 0; i < 86; ++i)
            if (i > 0)
                flight[i] = char('!' + i % 90);
        const QByteArray fancier = ReadoutLines::blankedFancier(fancierRecord("BE1234567", "JAN"));
        QByteArray groups;
        for (int offset : {16, 19, 34, 37, 40, 49, 52, 58, 61, 64, 67, 70, 73})
            groups += flight.mid(offset, 2);
        const QByteArray line = ReadoutLines::flightLine(fancier, flight);
        QCOMPARE(line, "21234561" + groups);
        QCOMPARE(line.size(), 34);
        // Offsets 16,17,19,20,...: spelled out for the first two groups.
        QCOMPARE(line.mid(8, 4), QByteArray() + char('!' + 16) + char('!' + 17) + char('!' + 19) + char('!' + 20));
    }

    void pigeonLine_data()
    {
        QTest::addColumn<char>("sex");
        QTest::addColumn<char>("state");
        QTest::addColumn<QByteArray>("expected");
        // Twenty-eight zeros come between the groups and the last field in every expected pigeon
        // line.
        const QByteArray zeroGroups = "0000000000000000000000000000";
        // For the clocked cock the line is 3, 123456, NL, 25, 0123456789, C for a blank sex byte,
        // 42, the state 1, groups a1 b2 c3 d4 e5 (the one at 64 skipped), 28 zeros and Z9Z9, 67
        // bytes in all. Any other state gives 0 and zero groups, and 'M' or a zero sex byte gives
        // H.
        QTest::addRow("clocked cock") << ' ' << '1' << "3123456NL250123456789C421a1b2c3d4e5" + zeroGroups + "Z9Z9";
        QTest::addRow("hen not clocked") << 'M' << '0' << "3123456NL250123456789H4200000000000" + zeroGroups + "Z9Z9";
        QTest::addRow("zero sex byte is a hen") << '\0' << '2' << "3123456NL250123456789H4200000000000" + zeroGroups + "Z9Z9";
    }
    void pigeonLine()
    {
        QFETCH(char, sex);
        QFETCH(char, state);
        QFETCH(QByteArray, expected);
        const QByteArray fancier = ReadoutLines::blankedFancier(fancierRecord("BE1234567", "JAN"));
        const QByteArray line = ReadoutLines::pigeonLine(fancier, pigeonRecord(sex, state));
        QCOMPARE(line, expected);
        QCOMPARE(line.size(), 67);
    }

    void zeroBytesOfPigeonRecordsAreCopied()
    {
        QByteArray pigeon = pigeonRecord(' ', '1');
        // A zero inside the field at 28 stays a zero byte in the line, because only the fancier
        // record is blanked.
        pigeon[29] = '\0';
        const QByteArray fancier = ReadoutLines::blankedFancier(fancierRecord("BE1234567", "JAN"));
        QCOMPARE(ReadoutLines::pigeonLine(fancier, pigeon).right(4), QByteArray("Z\0Z9", 4));
    }

    // The fancier record goes in unblanked. Both pigeons are counted in the fancier line's 002,
    // but the state-5 pigeon gets no line. That leaves the fancier, flight and one pigeon line,
    // each ended by CR LF.
    void blockLeavesOutStateFive()
    {
        const QByteArray fancier = fancierRecord("BE1234567", "JAN");
        QByteArray flight = zeros(86);
        const QByteArray block = ReadoutLines::unitBlock(fancier, flight, {pigeonRecord(' ', '5'), pigeonRecord(' ', '1')});
        const QList<QByteArray> lines = block.split('\n');
        QCOMPARE(lines.size(), 4); // three lines and what follows the last LF
        QVERIFY(lines[0].startsWith("1123456002")); // both records counted
        QVERIFY(lines[2].startsWith("3123456"));
        QVERIFY(block.endsWith("Z9Z9\r\n"));
        QCOMPARE(block.count("\r\n"), 3);
    }

    // The flight name is the 12 bytes from offset 3. Matching ignores case and trailing blanks or
    // control characters, and stops at a zero byte. It keeps leading blanks and needs the whole
    // name, so RACE 21 does not match Race 2.
    void flightNames_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("matches");
        QTest::addRow("empty filter takes all") << QByteArray("ANYTHING") << QString() << true;
        QTest::addRow("lower-case filter, upper-case name with blanks") << QByteArray("RACE 2      ") << QStringLiteral("race 2") << true;
        QTest::addRow("name ended by a zero byte") << QByteArray("RACE 2\0XYZ\0\0\0", 12) << QStringLiteral("Race 2") << true;
        QTest::addRow("trailing control characters") << QByteArray("RACE 2\t\r    ") << QStringLiteral("RACE 2  ") << true;
        QTest::addRow("other race") << QByteArray("RACE 21     ") << QStringLiteral("Race 2") << false;
        QTest::addRow("leading blank counts") << QByteArray(" RACE 2     ") << QStringLiteral("Race 2") << false;
    }
    void flightNames()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, filter);
        QFETCH(bool, matches);
        QByteArray flight = zeros(86);
        // std::min lets names shorter than 12 bytes, such as ANYTHING, overwrite only their own
        // length, leaving zeros after them.
        flight.replace(3, std::min<int>(12, int(stored.size())), stored.left(12));
        QCOMPARE(ReadoutLines::flightMatches(flight, filter), matches);
    }
};

QTEST_GUILESS_MAIN(TestReadoutLines)
#include "tst_readout_lines.moc"
