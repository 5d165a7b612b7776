#pragma once
// The column titles of the CSV files: the header row names every field in
// the user's language, and a header in any of the seven languages, or with
// the tables' own field names, is understood, so that a list written in one
// language is read in another.
#include <QString>
#include <QStringList>

namespace CsvColumns {
// The title of a field in the current language (the field's name where it
// has none).
QString title(const QString &field);
QStringList titles(const QStringList &fields);

// The field among `fields` that a header column names, whatever the case
// and surrounding blanks; empty when it names none.
QString fieldOf(const QString &column, const QStringList &fields);
} // namespace CsvColumns
