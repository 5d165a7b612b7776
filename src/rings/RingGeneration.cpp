#include "rings/RingGeneration.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Cursor.h"

int leadingNumber(const QString &text)
{
    int n = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

int ringSeriesCheck(const RingSeries &s, int softwareType)
{
    if (s.country.size() != (softwareType == 4 ? 3 : 2))
        return 38;
    if (s.year.size() != 2)
        return 39;
    if (s.from.size() != 7)
        return 40;
    if (s.till.size() != 7)
        return 41;
    const int from = leadingNumber(s.from), till = leadingNumber(s.till);
    if (from > till)
        return 42;
    if (till - from > 700)
        return 43;
    return 0;
}

QString generatedRing(const RingSeries &s, int softwareType, int n)
{
    const QString prefix = softwareType == 4 ? s.country + s.year + QLatin1Char('-')
                                             : s.country + QLatin1Char('-') + s.year + QLatin1Char('-');
    return prefix + QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
}

namespace {
// Deletes the fancier's rings and writes the series; false when a save rule
// refused a record.
bool writeSeries(Cursor &rings, const RingSeries &s, int softwareType)
{
    if (s.overwrite) {
        rings.first();
        while (!rings.isEmpty())
            if (!rings.remove())
                return false;
    }
    const int till = leadingNumber(s.till);
    for (int n = leadingNumber(s.from); n <= till; ++n) {
        if (!rings.append())
            return false;
        rings.setValue(QStringLiteral("DBRing"), generatedRing(s, softwareType, n));
        if (!rings.post())
            return false;
    }
    return true;
}
} // namespace

bool generateRings(Cursor &rings, const RingSeries &series, int softwareType)
{
    if (const int failed = ringSeriesCheck(series, softwareType)) {
        messages().showMessage(LangString(failed));
        return false;
    }
    bool written = false;
    // Frozen, the list is not re-read after every ring but once at the end.
    rings.disableControls();
    try {
        // An overwrite deletes the rings shown: a list that failed to read
        // is read again first, and nothing is written when that fails too.
        if (rings.readFailed())
            rings.refresh();
        Transaction transaction(rings.database());
        if (writeSeries(rings, series, softwareType)) {
            transaction.commit();
            written = true; // only once the database has taken the rings
        }
    } catch (const StoreError &e) {
        messages().showError(e.text());
    } catch (const SilentAbort &) {
    }
    // Rolled back or not: show the fancier's rings as they are stored.
    try {
        if (rings.isEditing())
            rings.cancel();
        rings.refresh();
    } catch (const StoreError &e) {
        messages().showError(e.text());
    }
    rings.enableControls();
    return written;
}
