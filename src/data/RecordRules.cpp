/*
 * Plain functions for ring numbers, race names and the characters the licence and coordinate
 * fields accept; apart from one constant list of field names they keep no state.
 */
#include "data/RecordRules.h"

#include <QLocale>

namespace RecordRules {
QString ringSortKey(const QString &dbRing)
{
    int year = 1970;
    // The year is read only when the text is longer than 8 characters with dashes at positions 2
    // and 5. Years above 70 go to 19xx and the rest to 20xx, so "70" gives 2070.
    if (dbRing.size() > 8 && dbRing.at(2) == QLatin1Char('-') && dbRing.at(5) == QLatin1Char('-')) {
        bool ok = false;
        const int yy = dbRing.mid(3, 2).toInt(&ok);
        if (ok)
            year = yy > 70 ? 1900 + yy : 2000 + yy;
    }
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + dbRing;
}

QString prefilledRingNumber(const QString &previous)
{
    // A text shorter than 3 characters gives an empty one; "BE-21-12345" gives "BE-21-123".
    return previous.size() < 3 ? QString() : previous.left(previous.size() - 2);
}

QString raceCode(const QString &raceName)
{
    if (raceName == QLatin1String("TOURY"))
        return QStringLiteral("TOU1");
    return raceName.left(4);
}

QString raceNameCapitals(const QString &raceName) { return QLocale().toUpper(raceName); }
bool licenceCharacterAllowed(int softwareType, QChar c)
{
    // Types 4 and 6 accept any character; every other type accepts only digits and "/".
    return softwareType == 4 || softwareType == 6 || coordinateCharacterAllowed(c) || c == QLatin1Char('/');
}

bool coordinateCharacterAllowed(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

const QStringList &fancierCapitalFields()
{
    static const QStringList fields{QStringLiteral("Naam"), QStringLiteral("Adres"), QStringLiteral("Postcode"),
                                    QStringLiteral("Gemeente")};
    return fields;
}
} // namespace RecordRules
