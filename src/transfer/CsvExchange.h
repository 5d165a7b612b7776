#pragma once
// Fancier lists and ring lists as CSV, the form in which federations and
// result programs exchange them: UTF-8, a header row of the field names,
// the separator of the user's locale, every field quoted, behind a UTF-8
// byte-order mark. An import reads UTF-8 (with or without the mark) or
// Windows-1252, checks every row as the screens would before it writes any,
// and writes all rows or none.
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

class TD1;

// A file that cannot be read, written or taken in; line is the file's line
// on which the faulty row begins (1 is the header), 0 when none applies.
class CsvError : public std::runtime_error {
public:
    CsvError(int line, const QString &text);
    int line() const { return line_; }
    QString text() const { return text_; }

private:
    int line_;
    QString text_;
};

namespace Csv {
// ';' where the locale writes decimal commas, ',' elsewhere.
QChar localeSeparator();
QString encodeRow(const QStringList &fields, QChar separator);

struct Row {
    int line = 0; // the line on which the row begins
    QStringList fields;
};
// Splits a file's text into rows; quoted fields may hold separators, quotes
// ("" for one) and line breaks. The separator is taken from the header row.
QList<Row> parse(const QString &text);
} // namespace Csv

namespace CsvExchange {
// The columns of the two kinds of list, named as the table fields.
QStringList fancierFields();
QStringList ringFields(bool international);

// The current club's fanciers; answers how many were written.
int exportFanciers(TD1 &d1, const QString &fileName);
// The current fancier's rings of the national or the international list.
int exportRings(TD1 &d1, bool international, const QString &fileName);

// What an import found beside its rows: the encoding it read the file in,
// and how many stored values it kept because the file held them only
// without their leading zeros (as a spreadsheet saves "08001").
struct ImportNotes {
    QString encoding;
    int keptLeadingZeros = 0;
};

// Adds the file's fanciers to the current club; a row whose licence is that
// of a fancier of the club updates that fancier. Answers the rows written;
// throws CsvError naming the first faulty row, with nothing written.
int importFanciers(TD1 &d1, const QString &fileName, ImportNotes *notes = nullptr);
// Adds the file's rings to the current fancier; a ring or chip ring the
// fancier already has, or that stands twice in the file, is a fault.
int importRings(TD1 &d1, bool international, const QString &fileName, ImportNotes *notes = nullptr);

// Menu and button road: the same, with the outcome shown through the
// message service. True when something was written.
bool exportFanciersShown(TD1 &d1, const QString &fileName);
bool importFanciersShown(TD1 &d1, const QString &fileName);
bool exportRingsShown(TD1 &d1, bool international, const QString &fileName);
bool importRingsShown(TD1 &d1, bool international, const QString &fileName);
} // namespace CsvExchange
