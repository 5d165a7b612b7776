/*
 * Licence checks used before a fancier is sent. licenceCheck tests the form and the check digits;
 * duplicateLicenceTest looks through every fancier record in D1->TSpeler2.
 */
#include "rings/Licence.h"

#include "data/Data1.h"

namespace {
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

bool licenceCheck(const QString &licence)
{
    // A slash is allowed only at index 6. The check digits are the first six digits mod 97. For
    // example 123456 mod 97 = 72, so "123456/72" and "12345672" both pass.
    const bool slash = licence.size() >= 7 && licence.at(6) == QLatin1Char('/');
    if (licence.size() != (slash ? 9 : 8))
        return false;
    const QString base = licence.left(6);
    const QString check = slash ? licence.mid(7, 2) : licence.mid(6, 2);
    if (!allDigits(base) || !allDigits(check))
        return false;
    if (base.toInt() % 97 != check.toInt())
        return false;
    QString plain = licence;
    plain.remove(QLatin1Char('/'));
    return plain.size() == 8 && allDigits(plain);
}

bool duplicateLicenceTest(const QString &licence, int fancierId)
{
    Cursor *all = D1->TSpeler2;
    // The list is read again so the newest records are compared. The comparison is on the exact
    // text, so "123456/72" and "12345672" count as different.
    all->refresh();
    FrozenControls frozen(*all); // just read: no record is read again
    for (all->first(); !all->eof(); all->next())
        if (all->id() != fancierId && all->text(QStringLiteral("Licentie")) == licence)
            return false;
    return true;
}
