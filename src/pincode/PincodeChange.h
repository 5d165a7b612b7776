#pragma once
// Changing a club's PIN code: the checks of the current and the new code,
// and the change itself, which writes the new code into the club record and
// a line into the log (one list for every club on this PC).
#include <QDate>
#include <QString>

class Cursor;

namespace PincodeChange {

constexpr int Length = 6;

// The code typed as the current one is the club's code, character for character.
bool matchesCurrent(const Cursor &club, const QString &typed);

// Six decimal digits, no sign, no blanks.
bool isPincode(const QString &code);

// The text number refusing a new code (104: not six characters, 105: not a
// number), or 0 when it is accepted.
int refusal(const QString &code);

// Adds the log line (code, date) and sets the club's code, as one
// transaction: both are stored or neither. A refusal of a record rule
// answers false; an error of the table engine is thrown as StoreError.
// Either way the log and the club record are as they were.
bool change(Cursor &club, Cursor &log, const QString &code, const QDate &today = QDate::currentDate());

} // namespace PincodeChange
