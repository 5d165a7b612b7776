// CSV lists of fanciers and rings: the file's form, round trips of every
// field, and faulty rows refused with their line and nothing written.
#include "common/FileSizeLimit.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "base/Strings.h"
#include "data/SoftwareType.h"
#include "data/Tables.h"
#include "transfer/CsvColumns.h"
#include "transfer/CsvExchange.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The whole file is read as UTF-8. If it cannot be opened, the result is empty, so a later
// comparison fails instead of the test crashing.
QString readText(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Truncate makes a second write, as in leadingZerosKept, replace the older text completely. A
// failed QVERIFY here only leaves this helper; the calling test goes on.
void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Every field of a fancier as the fancier screen stores it, with
// separators, quotes, line breaks, accented letters and empty fields.
QList<QStringList> fancierValues()
{
    // Each row holds 13 values in the order of fancierFields. Only the first has a full licence;
    // the second ends in "/" and the third has none, which fancierRoundTrip counts on when it
    // imports twice.
    return {
        {"0123/4567", "DUPRÉ, FRANÇOIS", "RUE \"HAUTE\" 5", "9000", "GENT", "5105", "372", "09 111", "", "09 222",
         "BE12; 3456", "2", "Loft at the back;\nsince 1998, \"good\" birds"},
        {"0123/", "ÅNGSTRÖM ZOË", "", "", "", "", "", "", "", "", "", "", ""},
        {"", "ŁUKASZ ŻÓŁW", "STRASSE 1", "", "KÖLN", "", "", "", "", "", "", "1", "ça va"},
    };
}

// Values go to fields by position, so a row needs at least as many values as fancierFields names.
void addFanciers(TD1 &d1, const QList<QStringList> &rows)
{
    const QStringList fields = CsvExchange::fancierFields();
    for (const QStringList &row : rows) {
        QVERIFY(d1.TSpeler->append());
        for (int i = 0; i < fields.size(); ++i)
            d1.TSpeler->setValue(fields.at(i), row.at(i));
        QVERIFY(d1.TSpeler->post());
    }
}

// The stored fanciers of the current club, by name, as texts.
QList<QStringList> storedFanciers(TD1 &d1)
{
    // LandID is compared as the text of its number, so a stored 2.0 reads "2" on both sides. The
    // rows are sorted by name, so the order of storage does not matter. QString's operator<
    // compares code units, so DUPRÉ (D) sorts before ÅNGSTRÖM (Å) and ŁUKASZ (Ł).
    QList<QStringList> rows;
    const QStringList fields = CsvExchange::fancierFields();
    for (int r = 0; r < d1.TSpeler->rowCount(); ++r) {
        QStringList row;
        for (const QString &f : fields) {
            const QVariant v = d1.TSpeler->valueAt(r, f);
            row << (f == "LandID" ? (v.isNull() ? QString() : QString::number(v.toDouble())) : v.toString());
        }
        rows << row;
    }
    std::sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) { return a.at(1) < b.at(1); });
    return rows;
}

// Each pass removes the first row until the cursor is empty; a failed remove ends the helper.
void removeAll(Cursor *c)
{
    while (!c->isEmpty()) {
        c->first();
        QVERIFY(c->remove());
    }
}

// volgnr and geslacht are QVariants, so a ring can carry a null sequence or sex.
struct Ring {
    QVariant volgnr;
    QString dbRing, elRing;
    QVariant geslacht;
    QString color;
};

// The second ring has an empty chip; the third has a null sequence and a null sex, which must come
// back as null.
QList<Ring> someRings()
{
    return {{1, "BE-98-1234567", "0A1B2C3D", true, "BLUE"},
            {2, "BE-05-7654321", "", false, "----"},
            {QVariant(), "NL-19-1234567", "AABBCCDD", QVariant(), ""}};
}

// Color is set only for the international table.
void addRings(Cursor *rings, const QList<Ring> &list, bool international)
{
    for (const Ring &r : list) {
        QVERIFY(rings->append());
        rings->setValue("Volgnr", r.volgnr);
        rings->setValue("DBRing", r.dbRing);
        rings->setValue("ELRing", r.elRing);
        rings->setValue("Geslacht", r.geslacht);
        if (international)
            rings->setValue("Color", r.color);
        QVERIFY(rings->post());
    }
}

// Each ring becomes one line joined by '|'. A null gets "<null>" added, so null and empty text
// stay apart. The stored ringsort is added last, and the lines are sorted so the row order does
// not count.
QStringList storedRings(Cursor *rings, bool international)
{
    QStringList out;
    for (int r = 0; r < rings->rowCount(); ++r) {
        QStringList fields;
        for (const QString &f : CsvExchange::ringFields(international))
            fields << rings->valueAt(r, f).toString() + (rings->valueAt(r, f).isNull() ? "<null>" : "");
        fields << rings->valueAt(r, "ringsort").toString();
        out << fields.join('|');
    }
    out.sort();
    return out;
}

// The software type lives in the settings row, which is edited in place.
void setType(TD1 &d1, int type)
{
    QVERIFY(d1.TSettings->edit());
    d1.TSettings->setValue("TypeSoftware", type);
    QVERIFY(d1.TSettings->post());
}
} // namespace

class TestCsvExchange : public QObject {
    Q_OBJECT

private slots:
    // With the English base, the message texts matched below are in English.
    void init() { setLanguageBase(englishBase); }
    // fancierRoundTrip and spreadsheetRoundTrip change the default locale, so each test restores C
    // here.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void parseKeepsQuotesBreaksAndLines()
    {
        // One input covers a byte order mark, CRLF ends, a separator inside quotes, a doubled
        // quote, a line break inside quotes and a last row without a line end.
        const auto rows = Csv::parse(QString(QChar(0xFEFF)) + "\"a\";\"b\"\r\n\"1;2\";\"x\"\"y\"\r\n\"multi\nline\";\r\n\"last\";\"z\"");
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).fields, QStringList({"a", "b"})); // the byte order mark is no part of the first name
        QCOMPARE(rows.at(1).fields, QStringList({"1;2", "x\"y"}));
        QCOMPARE(rows.at(2).fields, QStringList({"multi\nline", ""}));
        QCOMPARE(rows.at(2).line, 3);
        QCOMPARE(rows.at(3).line, 5);
        QCOMPARE(rows.at(3).fields, QStringList({"last", "z"}));
        // A quote left open at the end of the text throws CsvError.
        QVERIFY_THROWS_EXCEPTION(CsvError, Csv::parse("\"a\"\n\"open"));
    }

    // A disk that runs full in the middle of an export: the older export
    // stays in place and the user is told, instead of a count of written rows.
    void exportOnAFullDiskKeepsTheOlderFile_data()
    {
        QTest::addColumn<bool>("rings");
        QTest::newRow("fanciers") << false;
        QTest::newRow("rings") << true;
    }
    void exportOnAFullDiskKeepsTheOlderFile()
    {
        QFETCH(bool, rings);
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        TD1 &d1 = data.d1();
        addFanciers(d1, fancierValues());
        if (rings) {
            QList<Ring> list;
            // 300 rings make the ring export larger than the 200-byte limit set below.
            for (int i = 0; i < 300; ++i)
                list.append(Ring{QVariant(i + 1), QStringLiteral("BE-26-%1").arg(1000000 + i), QString(), QVariant(0), QString()});
            addRings(d1.TRingen, list, false);
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("export.csv");
        writeText(file, "the older export\r\n");
        bool written = true;
        {
            // The limit holds only inside this block, so the checks below run without it. Where
            // the platform cannot set it, the test is skipped.
            FileSizeLimit fullDisk(200);
            if (!fullDisk.applied())
                QSKIP("the file size limit cannot be set here");
            written = rings ? CsvExchange::exportRingsShown(d1, false, file) : CsvExchange::exportFanciersShown(d1, file);
        }
        // The export reports failure, the older text is unchanged, and the user sees one message
        // that names the failure and no count.
        QVERIFY(!written);
        QCOMPARE(readText(file), QStringLiteral("the older export\r\n"));
        QCOMPARE(shown.shown.size(), 1);
        QVERIFY2(shown.lastText().contains(QStringLiteral("cannot be written")), qPrintable(shown.lastText()));
        QVERIFY(!shown.lastText().contains(QStringLiteral("were written")));
    }

    void fancierRoundTrip_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("separator");
        QTest::newRow("decimal point") << "en_GB" << ",";
        QTest::newRow("decimal comma") << "nl_BE" << ";";
    }

    // The locale decides the separator: a comma under en_GB, a semicolon under nl_BE, where the
    // comma is the decimal sign.
    void fancierRoundTrip()
    {
        QFETCH(QString, locale);
        QFETCH(QString, separator);
        QLocale::setDefault(QLocale(locale));
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        TD1 &d1 = data.d1();
        addFanciers(d1, fancierValues());
        const QList<QStringList> before = storedFanciers(d1);
        QTemporaryDir dir;
        const QString file = dir.filePath("fanciers.csv");
        QCOMPARE(CsvExchange::exportFanciers(d1, file), 3);

        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(3) == "\xEF\xBB\xBF"); // the mark by which spreadsheets know UTF-8
        const QString text = readText(file);
        const QString header = text.section("\r\n", 0, 0);
        QStringList quotedNames;
        for (const QString &f : CsvColumns::titles(CsvExchange::fancierFields()))
            quotedNames << '"' + f + '"';
        // The header is each field's title in quotes, joined by the locale's separator.
        QCOMPARE(header, quotedNames.join(separator));
        QVERIFY(text.contains("\"DUPRÉ, FRANÇOIS\""));
        // A quote inside a field is written doubled.
        QVERIFY(text.contains("\"RUE \"\"HAUTE\"\" 5\""));

        // Importing into an empty table must give back exactly the fanciers that were exported.
        removeAll(d1.TSpeler);
        QCOMPARE(CsvExchange::importFanciers(d1, file), 3);
        QCOMPARE(storedFanciers(d1), before);

        // Taken in again, the fanciers with a full licence are updated, not doubled.
        QCOMPARE(CsvExchange::importFanciers(d1, file), 3);
        // On the second import only "0123/4567" is a full licence. That row is updated, while the
        // rows with "0123/" and with no licence are added again: 3 + 2 = 5.
        QCOMPARE(d1.TSpeler->recordCount(), 5);
        int withLicence = 0;
        for (int r = 0; r < d1.TSpeler->rowCount(); ++r)
            withLicence += d1.TSpeler->valueAt(r, "Licentie").toString() == "0123/4567";
        QCOMPARE(withLicence, 1);
    }

    // A list written in one language is read in another: the header row is
    // in the user's language, and any language's titles are understood.
    void headerInTheUsersLanguage_data()
    {
        QTest::addColumn<int>("writtenIn");
        QTest::addColumn<int>("readIn");
        QTest::addColumn<QString>("licenceTitle");
        QTest::newRow("French read in Dutch") << 3000 << 1000 << "Licence";
        QTest::newRow("Hungarian read in Czech") << 6000 << 7000 << "Licenc";
        QTest::newRow("Portuguese read in English") << 5000 << 2000 << "Licença";
    }
    void headerInTheUsersLanguage()
    {
        QFETCH(int, writtenIn);
        QFETCH(int, readIn);
        QFETCH(QString, licenceTitle);
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        TD1 &d1 = data.d1();
        addFanciers(d1, fancierValues());
        const QList<QStringList> before = storedFanciers(d1);
        QTemporaryDir dir;
        const QString file = dir.filePath("fanciers.csv");
        // The header is written in the first language and read back in the second; the first title
        // must be the licence title of the language it was written in.
        setLanguageBase(writtenIn);
        QCOMPARE(CsvExchange::exportFanciers(d1, file), 3);
        QVERIFY2(readText(file).startsWith('"' + licenceTitle + '"'), qPrintable(readText(file).section('\n', 0, 0)));

        removeAll(d1.TSpeler);
        setLanguageBase(readIn);
        QCOMPARE(CsvExchange::importFanciers(d1, file), 3);
        QCOMPARE(storedFanciers(d1), before);
    }

    // Each title, in each language, and each field name names one field of its list.
    void everyTitleNamesOneField_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("fanciers") << CsvExchange::fancierFields();
        QTest::newRow("international rings") << CsvExchange::ringFields(true);
    }
    void everyTitleNamesOneField()
    {
        QFETCH(QStringList, fields);
        // For each language, the translated title maps back to its field. So does the raw field
        // name in capitals after a space, which shows that matching ignores case and outer spaces.
        for (const Language &l : languages()) {
            setLanguageBase(l.base);
            for (const QString &f : fields) {
                QCOMPARE(CsvColumns::fieldOf(CsvColumns::title(f), fields), f);
                QCOMPARE(CsvColumns::fieldOf(QLatin1Char(' ') + f.toUpper(), fields), f);
            }
        }
        // A title that names no field gives an empty name.
        QVERIFY(CsvColumns::fieldOf(QStringLiteral("Remarks"), fields).isEmpty());
    }

    void ringRoundTrip_data()
    {
        QTest::addColumn<bool>("international");
        QTest::newRow("national") << false;
        QTest::newRow("international") << true;
    }

    void ringRoundTrip()
    {
        QFETCH(bool, international);
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        TD1 &d1 = data.d1();
        // The software type decides which ring table the import and export use; the international
        // one also has Color.
        setType(d1, international ? SoftwareType::International : SoftwareType::WithoutVelmar);
        // One fancier is added first, since the rings belong to a fancier.
        addFanciers(d1, fancierValues().mid(0, 1));
        Cursor *rings = international ? d1.TRingenInt : d1.TRingen;
        addRings(rings, someRings(), international);
        const QStringList before = storedRings(rings, international);

        QTemporaryDir dir;
        const QString file = dir.filePath("rings.csv");
        QCOMPARE(CsvExchange::exportRings(d1, international, file), 3);
        // The header uses English titles and commas, because init sets the English base and
        // cleanup leaves the C locale.
        QVERIFY(readText(file).startsWith("\"Number\",\"Ring\",\"Chip ring\",\"Hen\""));
        removeAll(rings);
        QCOMPARE(CsvExchange::importRings(d1, international, file), 3);
        QCOMPARE(rings->recordCount(), 3);
        QCOMPARE(storedRings(rings, international), before);
        // Of the years 98, 05 and 19, 1998 is the oldest, so that ring comes first.
        QCOMPARE(rings->valueAt(0, "DBRing").toString(), QStringLiteral("BE-98-1234567")); // sorted by year
    }

    void faultyRingRowRefused_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("fault");
        // The header uses field names, which are accepted as titles, with commas between them.
        const QString header = "\"Volgnr\",\"DBRing\",\"ELRing\",\"Geslacht\"\n";
        QTest::newRow("ring twice") << header + "1,BE-20-0000001,,1\n2,BE-20-0000002,,0\n3,BE-20-0000001,,0\n" << 4
                                    << "stands on line 2";
        QTest::newRow("ring too long") << header + "1,BE-20-0000001,,1\n2,BE-2020-00000002,,0\n" << 3
                                       << "longer than 13";
        // BE-20-9999999 is stored before the import (see the addRings call below), so a row with
        // it is refused.
        QTest::newRow("ring the fancier has") << header + "1,BE-20-9999999,,1\n" << 2 << "has it already";
        // Chips are compared without case, so lowercase and uppercase forms of one chip count as
        // the same ring.
        QTest::newRow("chip twice") << header + "1,BE-20-0000001,0a1b2c3d,1\n2,BE-20-0000002,0A1B2C3D,0\n" << 3
                                    << "chip ring 0A1B2C3D";
        QTest::newRow("chip not hexadecimal") << header + "1,BE-20-0000001,XYZ12345,1\n" << 2 << "hexadecimal";
        QTest::newRow("sex unreadable") << header + "1,BE-20-0000001,,maybe\n" << 2 << "Hen";
        QTest::newRow("sequence not a number") << header + "x,BE-20-0000001,,1\n" << 2 << "not a number";
        QTest::newRow("ring empty") << header + "1,,,1\n" << 2 << "empty";
        QTest::newRow("ring with a line feed") << header + "1,\"BE-20-\n0001\",,1\n" << 2 << "control character (U+000A)";
        QTest::newRow("ring with escape") << header + "1,BE-20-\x1b" "0001,,1\n" << 2 << "control character (U+001B)";
        // A NUL inside a field is refused like the other control characters, with its code in the
        // message.
        QTest::newRow("ring with NUL") << header + QString("1,BE-20-0001,,1\n2,BE-20-") + QChar(0) + "0002,,1\n" << 3
                                       << "control character (U+0000)";
        QTest::newRow("sequence nan") << header + "nan,BE-20-0000001,,1\n" << 2 << "not a number";
        QTest::newRow("sequence inf") << header + "1,BE-20-0000001,,1\n-inf,BE-20-0000002,,1\n" << 3 << "not a number";
        // A row of 2 fields under a 4-field header is refused.
        QTest::newRow("fields missing") << header + "1,BE-20-0000001\n" << 2 << "2 fields";
        QTest::newRow("unknown column") << "\"Volgnr\",\"Wing\"\n1,BE\n" << 1 << "\"Wing\"";
        QTest::newRow("line break inside a field counts") << header + "\"1\n\",\"BE-20-1\",,1\n2,BE-20-0000001234567,,1\n"
                                                         << 4 << "longer than 13";
    }

    void faultyRingRowRefused()
    {
        QFETCH(QString, csv);
        QFETCH(int, line);
        QFETCH(QString, fault);
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        TD1 &d1 = data.d1();
        setType(d1, SoftwareType::WithoutVelmar);
        addFanciers(d1, fancierValues().mid(0, 1));
        // This ring must be the only one left after any refused import.
        addRings(d1.TRingen, {{1, "BE-20-9999999", "", true, ""}}, false);
        QTemporaryDir dir;
        const QString file = dir.filePath("rings.csv");
        writeText(file, csv);

        // The Shown variant shows its outcome and returns false when nothing was imported.
        QVERIFY(!CsvExchange::importRingsShown(d1, false, file));
        const QString message = shown.lastText();
        QVERIFY2(message.startsWith(QStringLiteral("Line %1: ").arg(line)), qPrintable(message));
        QVERIFY2(message.contains(fault), qPrintable(message));
        QVERIFY(message.contains("Nothing was imported"));
        // Both the cursor and a direct SQL count must show the one ring, so no part of the import
        // reached the store.
        QCOMPARE(d1.TRingen->recordCount(), 1);
        Database &db = d1.db();
        QSqlQuery q(db.sql());
        q.exec("SELECT COUNT(*) FROM ringen");
        q.next();
        QCOMPARE(q.value(0).toInt(), 1);
    }

    void faultyFancierRowRefused_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("fault");
        // The alphabet is 26 letters, one over the limit of 25.
        QTest::newRow("name too long") << "Licentie;Naam\n\"1\";\"A\"\n\"2\";\"Abcdefghijklmnopqrstuvwxyz\"\n" << 3
                                       << "longer than 25";
        // A repeated licence names the line that first held it.
        QTest::newRow("licence twice") << "Licentie;Naam\n\"0123/1\";\"A\"\n\"0123/2\";\"B\"\n\"0123/1\";\"C\"\n" << 4
                                       << "line 2";
        QTest::newRow("country not a number") << "Naam;LandID\nA;B\n" << 2 << "not a number";
        QTest::newRow("country nan") << "Naam;LandID\nA;1\nB;nan\n" << 3 << "not a number";
        QTest::newRow("country inf") << "Naam;LandID\nA;inf\n" << 2 << "not a number";
        QTest::newRow("licence with letters") << "Licentie;Naam\n345678/xx;A\n" << 2 << "digits and \"/\" only";
        QTest::newRow("coordinate with letters") << "Naam;Coordx;Coordy\nA;5105;372\nB;12;abc\n" << 3
                                                 << "Coordy \"abc\" may hold digits only";
        QTest::newRow("name with a line feed") << "Naam;Gemeente\n\"A\nB\";GENT\n" << 2 << "Name holds a control character";
        QTest::newRow("remark with escape") << "Naam;Opmerking\nA;\"x\x1b[2J\"\n" << 2 << "Remark holds a control character";
        QTest::newRow("no header") << "" << 1 << "header";
    }

    void faultyFancierRowRefused()
    {
        QFETCH(QString, csv);
        QFETCH(int, line);
        QFETCH(QString, fault);
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QTemporaryDir dir;
        const QString file = dir.filePath("fanciers.csv");
        writeText(file, csv);
        QVERIFY(!CsvExchange::importFanciersShown(data.d1(), file));
        QVERIFY2(shown.lastText().startsWith(QStringLiteral("Line %1: ").arg(line)), qPrintable(shown.lastText()));
        QVERIFY2(shown.lastText().contains(fault), qPrintable(shown.lastText()));
        // Nothing at all is stored on a refused import.
        QCOMPARE(data.d1().TSpeler->recordCount(), 0);
    }

    // What spreadsheets save: UTF-8 with or without the mark, or Windows-1252
    // where the bytes are no UTF-8; the outcome says which was read.
    void spreadsheetEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        const QString text = "Licentie;Naam;Gemeente\r\n01234567;José Muñoz;Liège\r\n";
        // Only the mark's presence differs between the first two rows; both must be read as UTF-8.
        QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + text.toUtf8() << "UTF-8";
        QTest::newRow("UTF-8") << text.toUtf8() << "UTF-8";
        QTest::newRow("Windows-1252") << text.toLatin1() << "Windows-1252";
        // toLatin1 turns Œ, which Latin-1 lacks, into '?', so a single byte is put in its place by
        // hand. That byte must read back as Œ, as the last check shows.
        QTest::newRow("Windows-1252 beyond Latin-1")
            << QString(text).replace("Muñoz", "Muñoz Œuvre").toLatin1().replace("?uvre", "\x8Cuvre") << "Windows-1252";
    }

    void spreadsheetEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QTemporaryDir dir;
        QFile file(dir.filePath("fanciers.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(CsvExchange::importFanciersShown(data.d1(), file.fileName()));
        QVERIFY2(shown.lastText().contains("The file was read as " + encoding + "."), qPrintable(shown.lastText()));
        TD1 &d1 = data.d1();
        QCOMPARE(d1.TSpeler->recordCount(), 1);
        // Names and places are stored in capitals, as the screen keeps them.
        QVERIFY(d1.TSpeler->text("Naam").startsWith("JOSÉ MUÑOZ")); // in capitals, as the screen keeps names
        QCOMPARE(d1.TSpeler->text("Gemeente"), QStringLiteral("LIÈGE"));
        if (QTest::currentDataTag() == QLatin1String("Windows-1252 beyond Latin-1"))
            QCOMPARE(d1.TSpeler->text("Naam"), QStringLiteral("JOSÉ MUÑOZ ŒUVRE"));
    }

    // A spreadsheet saves "08001" as 8001: the stored value stays, and the
    // outcome says how many stayed. A licence of digits that lost its zero
    // still finds its fancier.
    void leadingZerosKept()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        TD1 &d1 = data.d1();
        // The stored licence, postcode and first phone have leading zeros; the second phone is
        // empty.
        addFanciers(d1, {{"01234567", "A", "", "08001", "", "", "", "0032412345", "", "", "", "", ""}});
        QTemporaryDir dir;
        const QString file = dir.filePath("fanciers.csv");
        // The file has the same values without their zeros. Licence, postcode and first phone keep
        // their stored forms, which makes three; the name B replaces A, and 0471 fills the empty
        // second phone.
        writeText(file, "Licentie,Naam,Postcode,Tel1,Tel2\n1234567,B,8001,32412345,0471\n");
        QVERIFY(CsvExchange::importFanciersShown(d1, file));
        QVERIFY2(shown.lastText().contains("3 stored values were kept"), qPrintable(shown.lastText()));
        QCOMPARE(d1.TSpeler->recordCount(), 1);
        QCOMPARE(d1.TSpeler->text("Licentie"), QStringLiteral("01234567"));
        QCOMPARE(d1.TSpeler->text("Naam"), QStringLiteral("B"));
        QCOMPARE(d1.TSpeler->text("Postcode"), QStringLiteral("08001"));
        QCOMPARE(d1.TSpeler->text("Tel1"), QStringLiteral("0032412345"));
        QCOMPARE(d1.TSpeler->text("Tel2"), QStringLiteral("0471"));

        // A value changed otherwise is taken as it stands.
        writeText(file, "Licentie,Postcode\n01234567,9000\n");
        QVERIFY(CsvExchange::importFanciersShown(d1, file));
        QVERIFY(!shown.lastText().contains("kept"));
        QCOMPARE(d1.TSpeler->text("Postcode"), QStringLiteral("9000"));
    }

    // Exported, opened and saved by a spreadsheet in a comma-decimal locale
    // (which drops leading zeros), the list imports back unchanged.
    void spreadsheetRoundTrip()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // Without LibreOffice the test cannot run, so it is skipped.
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: scripts/setup.sh installs libreoffice-calc-nogui");
        QLocale::setDefault(QLocale(QStringLiteral("nl_BE")));
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        TD1 &d1 = data.d1();
        addFanciers(d1, fancierValues().mid(0, 1));
        // This fancier's zeros are the values the spreadsheet will drop.
        addFanciers(d1, {{"01234567", "ÉMILE ZOLA", "", "08001", "", "", "", "0032412345", "", "", "", "", ""}});
        const QList<QStringList> before = storedFanciers(d1);
        QTemporaryDir dir;
        const QString file = dir.filePath("fanciers.csv");
        QCOMPARE(CsvExchange::exportFanciers(d1, file), 2);

        QProcess calc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The Belgian locale makes the spreadsheet use the decimal comma. HOME and the
        // UserInstallation path keep its profile inside the temporary directory.
        for (const char *name : {"LC_ALL", "LANG", "LANGUAGE"})
            env.insert(QLatin1String(name), QStringLiteral("nl_BE.UTF-8"));
        env.insert(QStringLiteral("HOME"), dir.path());
        calc.setProcessEnvironment(env);
        // Separator ';', quote '"', UTF-8, data from line 1: what the export wrote.
        calc.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(), "--headless",
                             "--infilter=CSV:59,34,76,1", "--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1",
                             "--outdir", dir.filePath("saved"), file});
        // A first start of LibreOffice can be slow; it gets three minutes.
        QVERIFY2(calc.waitForFinished(180000), "LibreOffice did not finish");
        const QString saved = dir.filePath("saved/fanciers.csv");
        QVERIFY2(QFile::exists(saved), calc.readAll().constData());
        // If the spreadsheet had kept the zero, the test would prove nothing about restoring it.
        QVERIFY(readText(saved).contains(";8001;")); // the spreadsheet took the postcode for a number

        QVERIFY(CsvExchange::importFanciersShown(d1, saved));
        // Licence, postcode and first phone of ÉMILE ZOLA make the three kept values.
        QVERIFY2(shown.lastText().contains("3 stored values were kept"), qPrintable(shown.lastText()));
        QCOMPARE(storedFanciers(d1), before);
    }

    void refusedCommitWritesNoRing()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        TD1 &d1 = data.d1();
        addFanciers(d1, fancierValues().mid(0, 1));
        // The trigger aborts the insert of the third ring only, so the first two are accepted by
        // the store before the failure.
        QSqlQuery trigger(d1.db().sql());
        QVERIFY(trigger.exec("CREATE TRIGGER refuse BEFORE INSERT ON ringen WHEN NEW.DBRing = 'BE-20-0000003' "
                             "BEGIN SELECT RAISE(ABORT, 'refused by the store'); END"));
        QTemporaryDir dir;
        const QString file = dir.filePath("rings.csv");
        writeText(file, "Volgnr,DBRing\n1,BE-20-0000001\n2,BE-20-0000002\n3,BE-20-0000003\n");
        QVERIFY(!CsvExchange::importRingsShown(d1, false, file));
        QVERIFY2(shown.lastText().startsWith("Line 4: "), qPrintable(shown.lastText()));
        QVERIFY(shown.lastText().contains("refused by the store"));
        // The two rings inserted earlier are gone as well: the import writes all its rows or none.
        QCOMPARE(d1.TRingen->recordCount(), 0);
        QSqlQuery q(d1.db().sql());
        q.exec("SELECT COUNT(*) FROM ringen");
        q.next();
        QCOMPARE(q.value(0).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCsvExchange)
#include "tst_csv_exchange.moc"
