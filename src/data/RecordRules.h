#pragma once
// The values the record rules compute, as plain functions; the data module
// attaches them to its cursors.
#include <QString>
#include <QStringList>

namespace RecordRules {
// The PIN code every new club starts with.
inline const QString DefaultPincode = QStringLiteral("481537");
// The colour of a new international ring.
inline const QString DefaultColor = QStringLiteral("----");
// Shown when the ring number of a linked chip ring is changed.
inline const QString LinkedRingMessage = QStringLiteral(
    "Deze el-ring is reeds gekoppeld en kan niet meer worden gewijzigd. "
    "Druk op Esc om uw wijzigingen te annuleren.");

// The sort key of a ring number: its year of birth as four digits, then
// the number itself (BE-98-1234567 gives 1998BE-98-1234567; a number whose
// year cannot be read sorts under 1970).
QString ringSortKey(const QString &dbRing);

// A new ring number starts as the previous one less its last two characters.
QString prefilledRingNumber(const QString &previous);

// The race code shown for a badge list entry.
QString raceCode(const QString &raceName);

// What the fancier screen lets one type into a licence: digits and "/",
// anything on the types whose licences are free text (4 and 6).
bool licenceCharacterAllowed(int softwareType, QChar c);
// Coordinates hold digits only.
bool coordinateCharacterAllowed(QChar c);
// The fancier fields the fancier screen keeps in capitals.
const QStringList &fancierCapitalFields();

// Race names are kept in capitals, by the user's locale.
QString raceNameCapitals(const QString &raceName);
} // namespace RecordRules
