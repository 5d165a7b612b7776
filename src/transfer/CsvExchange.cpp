/*
 * Moves fanciers and their rings between the tables and CSV files. Export turns a cursor's rows
 * into text with toText and writes them, header of titles first, as UTF-8 with a byte-order mark.
 * Import reads the bytes as UTF-8 or else Windows-1252, splits them with Csv::parse, maps the
 * header through CsvColumns and converts every field with fromText. Every row is converted and
 * checked before the first write, and the writes run in one transaction through a cursor other
 * than the shown one, whose controls stay disabled meanwhile. The ...Shown functions wrap each
 * operation and report its count or its error in a message box.
 */
#include "transfer/CsvExchange.h"

#include "base/Messages.h"
#include "base/SavedFile.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/FieldValues.h"
#include "data/RecordRules.h"
#include "data/Tables.h"
#include "transfer/CsvColumns.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <cmath>

CsvError::CsvError(int line, const QString &text)
    : std::runtime_error((line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(text) : text).toStdString()),
      line_(line), text_(text)
{
}

namespace Csv {
QChar localeSeparator()
{
    // Where the locale writes decimals with a comma, the comma cannot also separate fields, so
    // such users get ";" as spreadsheets of that locale expect.
    return QLocale().decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
}

QString encodeRow(const QStringList &fields, QChar separator)
{
    QStringList quoted;
    // Every field is quoted, whatever it holds, and inner quotes are doubled: a"b becomes "a""b",
    // so separators and line breaks inside a field survive.
    for (QString f : fields)
        quoted << QLatin1Char('"') + f.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return quoted.join(separator);
}

namespace {
// The header holds field names only: the first separator character in it
// is the file's separator.
QChar separatorOf(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            break;
        // For a header "Licentie;Naam" this answers ';'; a header of one column has none and falls
        // back to the locale's separator.
        if (c == QLatin1Char(';') || c == QLatin1Char(',') || c == QLatin1Char('\t'))
            return c;
    }
    return localeSeparator();
}
} // namespace

QList<Row> parse(const QString &input)
{
    QString text = input;
    // A leading byte-order mark left by decoding is dropped, so it does not become part of the
    // first column's title.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QChar sep = separatorOf(text);
    QList<Row> rows;
    Row row;
    QString field;
    int line = 1;
    row.line = 1;
    // fieldStarted tells whether the current field has content or an opening quote, so a quote
    // opens a quoted field only at a field's start; rowStarted tells whether the line has
    // anything, so that a blank line yields no row.
    bool inQuotes = false, fieldStarted = false, rowStarted = false;
    auto endField = [&] {
        row.fields << field;
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        // A line holding only a separator, ";", still gives a row of two empty fields, while an
        // empty line gives none.
        if (rowStarted || fieldStarted || !row.fields.isEmpty()) {
            endField();
            rows << row;
        }
        row = Row();
        rowStarted = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one literal quote; any other quote closes the
                // quoted part, and characters after it are appended to the same field, so "ab"cd
                // reads as abcd.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                // Line breaks inside quotes are kept in the field but still counted, so later rows
                // carry their true line in the file.
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        // The row's line is the line of its first character, so an error names where the record
        // starts even when it spans several lines.
        if (!rowStarted) {
            row.line = line;
        }
        if (c == QLatin1Char('"') && !fieldStarted) {
            inQuotes = true;
            fieldStarted = rowStarted = true;
        } else if (c == sep) {
            rowStarted = true;
            endField();
        } else if (c == QLatin1Char('\r')) {
            // part of a line end
        } else if (c == QLatin1Char('\n')) {
            endRow();
            ++line;
        } else {
            field += c;
            fieldStarted = rowStarted = true;
        }
    }
    // A quote never closed swallows the rest of the file, so it is refused, naming the line where
    // its row began.
    if (inQuotes)
        throw CsvError(row.line, LangString(1136));
    // The last row needs no line end.
    endRow();
    return rows;
}
} // namespace Csv

namespace CsvExchange {
namespace {
const QString Caption = QStringLiteral("CSV");

// Texts of the language tables.
constexpr int ReadAs = 1510;            // "The file was read as %1."
constexpr int KeptLeadingZeros = 1511;  // "%1 stored values were kept ..."
constexpr int ControlCharacter = 1512;  // "%1 holds a control character (%2)."
constexpr int LicenceForm = 1513;       // "the licence \"%1\" may hold digits and \"/\" only."
constexpr int DigitsOnly = 1514;        // "%1 \"%2\" may hold digits only."

const QByteArray ByteOrderMark("\xEF\xBB\xBF");

// Windows-1252 is Latin-1 but for 0x80 to 0x9F; the five bytes it leaves
// undefined stay control characters (and are refused as such).
QString fromWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes.at(i));
        // Bytes below 0x80 and from 0xA0 up map to the same code point; only the 32 bytes in
        // between go through the table.
        text[i] = b >= 0x80 && b < 0xA0 ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

// A field may hold no control character; a remark may hold line breaks and tabs.
void refuseControlCharacters(const FieldDef &f, const QString &text, int line)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool layout = f.type == FieldType::Memo && (u == u'\n' || u == u'\r' || u == u'\t');
        // The range below U+0020 and DEL with the range up to U+009F are refused; a tab in a name,
        // for example, gives the message with U+0009.
        if ((u < 0x20 || (u >= 0x7F && u < 0xA0)) && !layout)
            throw CsvError(line, LangString(ControlCharacter)
                                     .arg(CsvColumns::title(f.name), QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper()));
    }
}

QString withoutLeadingZeros(const QString &text)
{
    qsizetype zeros = 0;
    while (zeros < text.size() && text.at(zeros) == QLatin1Char('0'))
        ++zeros;
    // "000120" gives "120" and "000" gives an empty text.
    return text.mid(zeros);
}

// A spreadsheet reads "08001" as the number 8001 and saves it so.
bool lostOnlyLeadingZeros(const QString &stored, const QString &imported)
{
    // Only a stored text starting with zero and a different, non-empty import can qualify: "08001"
    // against "8001" is true, "000" against "0" is true through the empty rest, "08001" against
    // "08001" is false.
    if (!stored.startsWith(QLatin1Char('0')) || imported.isEmpty() || stored == imported)
        return false;
    const QString rest = withoutLeadingZeros(stored);
    return imported == (rest.isEmpty() ? QStringLiteral("0") : rest);
}

const TableDef &ringTable(bool international) { return international ? Tables::ringenint() : Tables::ringen(); }

QString toText(const FieldDef &f, const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (f.type) {
    case FieldType::Number:
    // Fifteen significant digits in general format: 12.0 is written as "12" and 0.1 as "0.1", with
    // a point in every locale, which fromText reads back through the C locale.
    case FieldType::AutoInc: return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Logical: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Date: return v.toDate().toString(Qt::ISODate);
    default: return v.toString();
    }
}

// The value of one field of a row, checked as a save would store it.
QVariant fromText(const FieldDef &f, const QString &text, int line)
{
    if (FieldValues::isTextType(f.type))
        refuseControlCharacters(f, text, line);
    switch (f.type) {
    case FieldType::Text:
        // The width is checked on the text as given, untrimmed.
        if (text.size() > f.width)
            throw CsvError(line, LangString(1137).arg(CsvColumns::title(f.name), text).arg(f.width));
        // A Text field never comes back null: an empty column is stored as an empty text, whereas
        // empty Number, Logical and Date columns become null.
        return text.isNull() ? QStringLiteral("") : text; // an empty field is an empty text, as typed
    case FieldType::Memo: return text;
    case FieldType::Number:
    case FieldType::AutoInc: {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        // The C locale accepts only a point, so "1,5" is refused even under a comma locale,
        // matching how toText writes numbers.
        const double d = QLocale::c().toDouble(t, &ok);
        if (!ok || !std::isfinite(d))
            throw CsvError(line, LangString(1138).arg(CsvColumns::title(f.name), text));
        return d;
    }
    case FieldType::Logical: {
        const QString t = text.trimmed().toLower();
        if (t.isEmpty())
            return QVariant();
        // Case is ignored and blanks trimmed, so "Ja" and " TRUE " are both read; anything outside
        // both lists is an error rather than false.
        static const QStringList yes{"1", "true", "yes", "y", "ja", "j"}, no{"0", "false", "no", "n", "nee"};
        if (yes.contains(t))
            return true;
        if (no.contains(t))
            return false;
        throw CsvError(line, LangString(1139).arg(CsvColumns::title(f.name), text));
    }
    case FieldType::Date: {
        const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
        // An empty date is null; a non-empty one must be an ISO date of the form YYYY-MM-DD.
        if (!text.trimmed().isEmpty() && !d.isValid())
            throw CsvError(line, LangString(1140).arg(CsvColumns::title(f.name), text));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    }
    return text;
}

// The file's bytes: UTF-8 behind a byte-order mark, by which spreadsheets
// know the encoding rather than guessing one of the system's.
QByteArray fileBytes(const QStringList &fields, const QList<QStringList> &rows)
{
    const QChar sep = Csv::localeSeparator();
    // The header row carries titles in the current language; CRLF ends each row.
    QString text = Csv::encodeRow(CsvColumns::titles(fields), sep) + QStringLiteral("\r\n");
    for (const QStringList &row : rows)
        text += Csv::encodeRow(row, sep) + QStringLiteral("\r\n");
    return ByteOrderMark + text.toUtf8();
}

void writeFile(const QString &fileName, const QStringList &fields, const QList<QStringList> &rows)
{
    QString error;
    // saveWholeFile reports its failure through error, which goes into the message with the file
    // name.
    if (!saveWholeFile(fileName, fileBytes(fields, rows), &error))
        throw CsvError(0, LangString(1141).arg(fileName, error));
}

QList<QStringList> rowsOf(const Cursor &c, const QStringList &fields)
{
    QList<QStringList> rows;
    for (int row = 0; row < c.rowCount(); ++row) {
        if (c.recordNoAt(row) < 0)
            continue; // a record still being entered
        QStringList values;
        for (const QString &f : fields)
            values << toText(c.table().field(c.table().fieldIndex(f)), c.valueAt(row, f));
        rows << values;
    }
    return rows;
}

// A file read and checked against its expected columns: every row as a map
// from field to value.
struct Sheet {
    QString encoding; // as the file was read
    QStringList columns;
    QList<Csv::Row> rows;
};

// allowed lists the fields a column may name; the result's columns are in file order and its rows
// exclude the header.
Sheet readSheet(const QString &fileName, const QStringList &allowed)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw CsvError(0, LangString(1142).arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // UTF-8 with or without the mark; a file that is not valid UTF-8 is what
    // a spreadsheet saves as plain "CSV" on Windows.
    Sheet sheet;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Stateless decoding of the whole file sets hasError on any invalid sequence, and then the
    // bytes are decoded again as Windows-1252; encoding records which reading was used, for the
    // closing message.
    QString text = utf8.decode(bytes);
    sheet.encoding = QStringLiteral("UTF-8");
    if (utf8.hasError()) {
        text = fromWindows1252(bytes);
        sheet.encoding = QStringLiteral("Windows-1252");
    }
    sheet.rows = Csv::parse(text);
    // A file with no row at all has no header.
    if (sheet.rows.isEmpty())
        throw CsvError(1, LangString(1144));
    // takeFirst removes the header so rows holds data only; each title must name an allowed field
    // once, so a repeated column is refused rather than one overwriting the other.
    for (const QString &name : sheet.rows.takeFirst().fields) {
        const QString column = name.trimmed();
        const QString known = CsvColumns::fieldOf(column, allowed);
        if (known.isEmpty())
            throw CsvError(1, LangString(1145).arg(column, CsvColumns::titles(allowed).join(QStringLiteral(", "))));
        if (sheet.columns.contains(known))
            throw CsvError(1, LangString(1146).arg(column));
        sheet.columns << known;
    }
    return sheet;
}

// The checked values of every row, field name to value.
QList<QHash<QString, QVariant>> checkedRows(const Sheet &sheet, const TableDef &table)
{
    QList<QHash<QString, QVariant>> result;
    for (const Csv::Row &row : sheet.rows) {
        // A line of blanks parses as one blank field and is skipped; in a one-column file this
        // also skips rows whose single value is blank.
        if (row.fields.size() == 1 && row.fields.first().trimmed().isEmpty())
            continue; // an empty line
        // Every other row must have exactly the header's number of fields: 3 fields under a
        // 4-column header fails with both counts.
        if (row.fields.size() != sheet.columns.size())
            throw CsvError(row.line, LangString(1147)
                                         .arg(row.fields.size()).arg(sheet.columns.size()));
        QHash<QString, QVariant> values;
        for (int i = 0; i < sheet.columns.size(); ++i) {
            const QString &name = sheet.columns.at(i);
            values.insert(name, fromText(table.field(table.fieldIndex(name)), row.fields.at(i), row.line));
        }
        // The row's line rides along under the key "#line", for the messages of later checks and
        // writes.
        values.insert(QStringLiteral("#line"), row.line);
        result << values;
    }
    return result;
}

int lineOf(const QHash<QString, QVariant> &row) { return row.value(QStringLiteral("#line")).toInt(); }

// A licence identifies a fancier once it is complete: not empty and more
// than the club number with its "/".
bool isKeyLicence(const QString &licence)
{
    const QString l = licence.trimmed();
    // "12/" is a club number alone and does not count, "12/345" does; since only the end is
    // checked, any non-empty text not ending in "/" counts.
    return !l.isEmpty() && !l.endsWith(QLatin1Char('/'));
}

void writeValues(Cursor &c, const QHash<QString, QVariant> &row, const QStringList &columns)
{
    // Only the file's columns are written, so on an edit the fields the file lacks keep what the
    // record holds.
    for (const QString &f : columns)
        c.setValue(f, row.value(f));
}

// A count in the user's language, with its digit groups.
QString count(int n) { return languageLocale().toString(n); }

// Runs work and shows its answer as information; a CsvError or StoreError is shown as an error,
// with the line when known and language text 1135 after it, and other exceptions pass through.
bool shown(const std::function<QString()> &work)
{
    try {
        const QString done = work();
        messages().messageBox(done, Caption, Buttons::Ok, BoxKind::Information);
        return true;
    } catch (const CsvError &e) {
        const QString where = e.line() > 0 ? LangString(1134).arg(e.line()) : QString();
        messages().messageBox(where + e.text() + QStringLiteral("\n\n") + LangString(1135), Caption, Buttons::Ok,
                              BoxKind::Error);
    } catch (const StoreError &e) {
        messages().messageBox(e.text() + QStringLiteral("\n\n") + LangString(1135), Caption, Buttons::Ok,
                              BoxKind::Error);
    }
    return false;
}

Cursor *currentFancier(TD1 &d1)
{
    // A fancier still being inserted is posted first, so his record exists before rings are
    // attached or exported.
    if (d1.TSpeler->state() == Cursor::State::Insert && !d1.TSpeler->post())
        throw CsvError(0, LangString(1148));
    if (d1.TSpeler->isEmpty())
        throw CsvError(0, LangString(1149));
    return d1.TSpeler;
}

// The rules of the fancier screen: the licence and the coordinates as its
// keys let one type them, the fields it keeps in capitals in capitals.
void checkAsTyped(QHash<QString, QVariant> &row, int softwareType)
{
    const int line = lineOf(row);
    const QString licence = row.value(QStringLiteral("Licentie")).toString();
    // An empty licence passes, since all_of holds on no characters.
    if (!std::all_of(licence.begin(), licence.end(),
                     [&](QChar c) { return RecordRules::licenceCharacterAllowed(softwareType, c); }))
        throw CsvError(line, LangString(LicenceForm).arg(licence));
    for (const QString &field : {QStringLiteral("Coordx"), QStringLiteral("Coordy")}) {
        const QString value = row.value(field).toString();
        if (!std::all_of(value.begin(), value.end(), RecordRules::coordinateCharacterAllowed))
            throw CsvError(line, LangString(DigitsOnly).arg(field, value));
    }
    // Only columns the file has are capitalised; a missing one is not added.
    for (const QString &field : RecordRules::fancierCapitalFields())
        if (row.contains(field))
            row.insert(field, row.value(field).toString().toUpper());
}

// The current club's fanciers by licence, read once: a lookup per row of a
// large file must not walk the whole table. A licence that came back from
// a spreadsheet without its leading zeros still finds its fancier.
class ClubFanciers {
public:
    ClubFanciers(const Cursor &writer, const QVariant &club)
    {
        QHash<QString, int> byShortened;
        for (int r = 0; r < writer.rowCount(); ++r) {
            if (!FieldValues::sameId(writer.valueAt(r, QStringLiteral("MaatschappijID")), club))
                continue;
            const QString licence = writer.valueAt(r, QStringLiteral("Licentie")).toString().trimmed();
            if (!isKeyLicence(licence))
                continue;
            rows_.insert(licence, r);
            if (licence.startsWith(QLatin1Char('0')))
                shortened_.insert(withoutLeadingZeros(licence), shortened_.contains(withoutLeadingZeros(licence)) ? -1 : r);
        }
    }
    // The row of the fancier with this licence; -1 for a new one.
    int rowOf(const QString &licence) const
    {
        if (!isKeyLicence(licence))
            return -1;
        const int exact = rows_.value(licence, -1);
        // A file licence that itself starts with zero kept its zeros, so only the exact match
        // counts; one without them, such as 123/45, may be a stored 0123/45.
        if (exact >= 0 || licence.startsWith(QLatin1Char('0')))
            return exact;
        return shortened_.value(licence, -1); // -1 too where two licences shorten alike
    }

private:
    QHash<QString, int> rows_;
    QHash<QString, int> shortened_;
};

// Whether the row holds what the cursor's record holds already.
bool sameAsStored(const Cursor &stored, const QHash<QString, QVariant> &row, const QStringList &columns)
{
    // Each column's file value is converted with FieldValues::toStored and compared with the
    // record's; one difference makes the row a write.
    return std::all_of(columns.begin(), columns.end(), [&](const QString &field) {
        const FieldDef &f = stored.table().field(stored.table().fieldIndex(field));
        return FieldValues::toStored(f, row.value(field)) == stored.value(field);
    });
}

// Where the file holds a stored text less its leading zeros, the stored text
// stays; answers how many stayed.
int keepLeadingZeros(const Cursor &stored, QHash<QString, QVariant> &row, const QStringList &columns)
{
    int kept = 0;
    for (const QString &field : columns) {
        const FieldDef &f = stored.table().field(stored.table().fieldIndex(field));
        const QVariant was = stored.value(field);
        // Only Text fields qualify; the stored value replaces the file's in row, so the write that
        // may follow and the sameAsStored test see it unchanged.
        if (f.type == FieldType::Text && lostOnlyLeadingZeros(was.toString(), row.value(field).toString())) {
            row.insert(field, was);
            ++kept;
        }
    }
    return kept;
}
} // namespace

QStringList fancierFields()
{
    QStringList names;
    // MaatschappijID is set from the current club on import and ID is never written, so neither is
    // a column.
    for (const FieldDef &f : Tables::speler().fields)
        if (f.name != QLatin1String("ID") && f.name != QLatin1String("MaatschappijID"))
            names << f.name;
    return names;
}

QStringList ringFields(bool international)
{
    QStringList names{QStringLiteral("Volgnr"), QStringLiteral("DBRing"), QStringLiteral("ELRing"),
                      QStringLiteral("Geslacht")};
    // Only the international list gets the Color column.
    if (international)
        names << QStringLiteral("Color");
    return names;
}

int exportFanciers(TD1 &d1, const QString &fileName)
{
    // Every row the fancier cursor holds is exported, and the count is of data rows, not counting
    // the header.
    const QList<QStringList> rows = rowsOf(*d1.TSpeler, fancierFields());
    writeFile(fileName, fancierFields(), rows);
    return int(rows.size());
}

int exportRings(TD1 &d1, bool international, const QString &fileName)
{
    // Called for its checks only: a pending insert is posted and an empty fancier list is refused
    // before any file is written.
    currentFancier(d1);
    Cursor *rings = international ? d1.TRingenInt : d1.TRingen;
    if (!rings->isOpen())
        rings->open();
    const QList<QStringList> rows = rowsOf(*rings, ringFields(international));
    writeFile(fileName, ringFields(international), rows);
    return int(rows.size());
}

int importFanciers(TD1 &d1, const QString &fileName, ImportNotes *notes)
{
    // This first pass reads, converts and checks every row; a fault found here stops the import
    // before any record is touched.
    const Sheet sheet = readSheet(fileName, fancierFields());
    auto rows = checkedRows(sheet, Tables::speler());
    const int type = d1.softwareType();
    QHash<QString, int> licenceLine;
    for (auto &row : rows) {
        checkAsTyped(row, type);
        const QString licence = row.value(QStringLiteral("Licentie")).toString().trimmed();
        if (!isKeyLicence(licence))
            continue;
        // A licence twice in the file is refused with both lines; incomplete licences are left out
        // of this check, as each makes a new fancier.
        if (licenceLine.contains(licence))
            throw CsvError(lineOf(row), LangString(1150)
                                            .arg(licence).arg(licenceLine.value(licence)));
        licenceLine.insert(licence, lineOf(row));
    }
    if (d1.TMaatschappij->isEmpty())
        throw CsvError(0, LangString(1151));
    if (!d1.TSpeler->checkBrowseMode())
        throw CsvError(0, LangString(1152));

    const QVariant club = d1.TMaatschappij->value(QStringLiteral("ID"));
    // A separate cursor on the fancier table does the writing, so the shown cursor keeps its
    // place; the row numbers held by stored refer to this cursor.
    Cursor writer(d1.db(), Tables::speler(), QStringLiteral("csv"));
    writer.open();
    ClubFanciers stored(writer, club);
    // Counts values kept over the whole file, including rows then skipped as unchanged.
    int kept = 0;
    d1.TSpeler->disableControls();
    try {
        Transaction transaction(d1.db());
        for (auto &row : rows) {
            const int line = lineOf(row);
            const int at = stored.rowOf(row.value(QStringLiteral("Licentie")).toString().trimmed());
            if (at >= 0) {
                writer.moveTo(at);
                // Leading zeros are restored before the comparison, so a row that differs only by
                // lost zeros is skipped rather than written.
                kept += keepLeadingZeros(writer, row, sheet.columns);
                if (sameAsStored(writer, row, sheet.columns))
                    continue; // nothing to write
            }
            try {
                // A matching licence edits that fancier, any other row appends one; the club is
                // set in both cases.
                at >= 0 ? writer.edit() : writer.append();
                writer.setValue(QStringLiteral("MaatschappijID"), club);
                writeValues(writer, row, sheet.columns);
                if (!writer.post())
                    throw CsvError(line, LangString(1153));
            } catch (const StoreError &e) {
                // A store error is turned into a CsvError carrying the row's line.
                throw CsvError(line, e.text());
            }
        }
        transaction.commit();
    } catch (...) {
        d1.TSpeler->enableControls();
        throw;
    }
    d1.TSpeler->enableControls();
    // The shown list is refreshed so it sees the records written through the other cursor.
    d1.TSpeler->refresh();
    if (notes)
        *notes = {sheet.encoding, kept};
    // The count includes rows skipped as unchanged.
    return int(rows.size());
}

int importRings(TD1 &d1, bool international, const QString &fileName, ImportNotes *notes)
{
    const TableDef &table = ringTable(international);
    const Sheet sheet = readSheet(fileName, ringFields(international));
    // DBRing is the ring itself and may not be left out of the file, whereas the other ring
    // columns may.
    if (!sheet.columns.contains(QStringLiteral("DBRing")))
        throw CsvError(1, LangString(1154).arg(CsvColumns::title(QStringLiteral("DBRing"))));
    auto rows = checkedRows(sheet, table);
    Cursor *fancier = currentFancier(d1);
    Cursor *shownRings = international ? d1.TRingenInt : d1.TRingen;
    if (!shownRings->checkBrowseMode())
        throw CsvError(0, LangString(1155));

    // The rings and chip rings the fancier has already.
    QHash<QString, int> ringLine, chipLine; // 0: the fancier's own list
    for (int r = 0; r < shownRings->rowCount(); ++r) {
        ringLine.insert(shownRings->valueAt(r, QStringLiteral("DBRing")).toString(), 0);
        const QString chip = shownRings->valueAt(r, QStringLiteral("ELRing")).toString();
        if (!chip.isEmpty())
            chipLine.insert(chip, 0);
    }
    // A chip ring is eight hexadecimal digits once uppercased, e.g. 00A1B2C3; lower case in the
    // file is accepted and stored upper.
    static const QRegularExpression chipForm(QStringLiteral("^[0-9A-F]{8}$"));
    auto already = [](int line) {
        return line == 0 ? LangString(1156) : LangString(1157).arg(line);
    };
    for (auto &row : rows) {
        const int line = lineOf(row);
        // The ring grids take letters in capitals.
        const QString ring = row.value(QStringLiteral("DBRing")).toString().trimmed().toUpper();
        if (row.contains(QStringLiteral("Color")))
            row.insert(QStringLiteral("Color"), row.value(QStringLiteral("Color")).toString().toUpper());
        if (ring.isEmpty())
            throw CsvError(line, LangString(1158));
        // A ring repeated in the file or already held is refused; comparisons use the trimmed,
        // capitalised text, so ab12 and AB12 collide.
        if (ringLine.contains(ring))
            throw CsvError(line, LangString(1159).arg(ring, already(ringLine.value(ring))));
        ringLine.insert(ring, line);
        row.insert(QStringLiteral("DBRing"), ring);
        const QString chip = row.value(QStringLiteral("ELRing")).toString().trimmed().toUpper();
        // An empty chip is allowed and left as it came.
        if (chip.isEmpty())
            continue;
        if (!chipForm.match(chip).hasMatch())
            throw CsvError(line, LangString(1160).arg(chip));
        if (chipLine.contains(chip))
            throw CsvError(line, LangString(1161).arg(chip, already(chipLine.value(chip))));
        chipLine.insert(chip, line);
        row.insert(QStringLiteral("ELRing"), chip);
    }

    // Rings are written through the second ring cursor, not the shown one, which is refreshed
    // after the commit.
    Cursor *writer = international ? d1.TRingenInt2 : d1.TRingen2;
    if (!writer->isOpen())
        writer->open();
    const QVariant owner = fancier->value(QStringLiteral("ID"));
    shownRings->disableControls();
    try {
        Transaction transaction(d1.db());
        for (const auto &row : rows) {
            try {
                writer->append();
                writer->setValue(QStringLiteral("SpelerID"), owner);
                // An international ring without a Color column gets "----" rather than an empty
                // colour.
                if (international && !sheet.columns.contains(QStringLiteral("Color")))
                    writer->setValue(QStringLiteral("Color"), QStringLiteral("----"));
                // SpelerID is set before the file's columns, and ringFields never lists it, so the
                // file cannot change the owner.
                writeValues(*writer, row, sheet.columns);
                if (!writer->post())
                    throw CsvError(lineOf(row), LangString(1162));
            } catch (const StoreError &e) {
                throw CsvError(lineOf(row), e.text());
            }
        }
        transaction.commit();
    } catch (...) {
        shownRings->enableControls();
        throw;
    }
    shownRings->enableControls();
    shownRings->refresh();
    if (notes)
        *notes = {sheet.encoding, 0};
    return int(rows.size());
}

bool exportFanciersShown(TD1 &d1, const QString &fileName)
{
    // The message takes the count in the user's number format and the file name.
    return shown([&] { return LangString(1163).arg(count(exportFanciers(d1, fileName)), fileName); });
}

namespace {
// What an import says beside its count: how the file was read, and the
// stored values that stayed.
QString noted(const ImportNotes &notes)
{
    // The encoding line always appears; the kept-zeros line only when some value stayed.
    QString text = QLatin1Char('\n') + LangString(ReadAs).arg(notes.encoding);
    if (notes.keptLeadingZeros > 0)
        text += QLatin1Char('\n') + LangString(KeptLeadingZeros).arg(notes.keptLeadingZeros);
    return text;
}
} // namespace

bool importFanciersShown(TD1 &d1, const QString &fileName)
{
    return shown([&] {
        ImportNotes notes;
        const int imported = importFanciers(d1, fileName, &notes);
        return LangString(1164).arg(count(imported)) + noted(notes);
    });
}

bool exportRingsShown(TD1 &d1, bool international, const QString &fileName)
{
    return shown([&] {
        return LangString(1165).arg(count(exportRings(d1, international, fileName)), fileName);
    });
}

bool importRingsShown(TD1 &d1, bool international, const QString &fileName)
{
    return shown([&] {
        ImportNotes notes;
        const int imported = importRings(d1, international, fileName, &notes);
        return LangString(1166).arg(count(imported)) + noted(notes);
    });
}
} // namespace CsvExchange
