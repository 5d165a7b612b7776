/*
 * Maps field names to numbered texts of the language tables and uses them both ways: title and
 * titles write headers in the current language, and fieldOf reads a header column back to its
 * field, accepting the raw field name or the field's text in any language, case ignored.
 */
#include "transfer/CsvColumns.h"

#include "base/Strings.h"

#include <QHash>

namespace CsvColumns {
namespace {
// The text of the language tables that titles each field of the lists.
int titleText(const QString &field)
{
    static const QHash<QString, int> texts{
        {QStringLiteral("Licentie"), 1170}, {QStringLiteral("Naam"), 1171},       {QStringLiteral("Adres"), 1172},
        {QStringLiteral("Postcode"), 1173}, {QStringLiteral("Gemeente"), 1174},   {QStringLiteral("Coordx"), 1175},
        {QStringLiteral("Coordy"), 1176},   {QStringLiteral("Tel1"), 1177},       {QStringLiteral("Tel2"), 1178},
        {QStringLiteral("Fax"), 1179},      {QStringLiteral("Rekeningnr"), 1180}, {QStringLiteral("LandID"), 1181},
        {QStringLiteral("Opmerking"), 1182}, {QStringLiteral("Volgnr"), 1183},    {QStringLiteral("DBRing"), 1184},
        {QStringLiteral("ELRing"), 1185},   {QStringLiteral("Geslacht"), 1186},   {QStringLiteral("Color"), 1187}};
    // Fields absent from the table give 0, which both callers read as having no title.
    return texts.value(field);
}

bool names(const QString &column, const QString &field)
{
    if (column.compare(field, Qt::CaseInsensitive) == 0)
        return true;
    const int text = titleText(field);
    if (text == 0)
        return false;
    // Each entry of languages() is tried, not only the current language.
    for (const Language &l : languages())
        if (column.compare(languageText(l.base, text), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

QString title(const QString &field)
{
    const int text = titleText(field);
    return text == 0 ? field : LangString(text);
}

QStringList titles(const QStringList &fields)
{
    QStringList result;
    for (const QString &f : fields)
        result << title(f);
    return result;
}

// Fields are tried in order and the first match wins.
QString fieldOf(const QString &column, const QStringList &fields)
{
    const QString c = column.trimmed();
    for (const QString &f : fields)
        if (names(c, f))
            return f;
    return QString();
}
} // namespace CsvColumns
