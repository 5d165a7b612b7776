/*
 * Checks for the current and new PIN code, and the change that writes it. change opens a
 * transaction on the club's database, appends the log line, then edits the club record, and
 * commits only when every step succeeded.
 */
#include "pincode/PincodeChange.h"

#include "data/Cursor.h"
#include "data/Database.h"

#include <algorithm>

namespace {
const QString PincodeField = QStringLiteral("Pincode");
}

namespace PincodeChange {

bool matchesCurrent(const Cursor &club, const QString &typed)
{
    // A club cursor on no row (currentRow below 0) matches nothing, not even an empty code.
    return club.currentRow() >= 0 && typed == club.text(PincodeField);
}

bool isPincode(const QString &code)
{
    return code.size() == Length
        && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int refusal(const QString &code)
{
    // Length is checked first, so "12345" gives 104 even though it is all digits.
    if (code.size() != Length)
        return 104;
    if (!isPincode(code))
        return 105;
    return 0;
}

bool change(Cursor &club, Cursor &log, const QString &code, const QDate &today)
{
    // Without the transaction a refused club record would leave the log
    // showing a code that was never set.
    Transaction transaction(club.database());
    if (!log.append())
        return false;
    log.setValue(PincodeField, code);
    log.setValue(QStringLiteral("Datum"), today);
    if (!log.post() || !club.edit())
        return false;
    club.setValue(PincodeField, code);
    if (!club.post())
        return false;
    transaction.commit();
    return true;
}

} // namespace PincodeChange
