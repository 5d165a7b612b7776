/*
 * Counts the rings in a ring list. When a change of software type moves the screens from one list
 * to the other, it builds and shows a message telling how many rings the list no longer shown
 * still holds.
 */
#include "app/RingListNotice.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Database.h"
#include "data/SoftwareType.h"
#include "data/Tables.h"

#include <QLocale>

int ringListCount(Database &db, bool international)
{
    const TableDef &table = international ? Tables::ringenint() : Tables::ringen();
    if (!db.hasTable(table.name))
        return 0;
    QSqlQuery q = db.prepare(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table.name));
    db.exec(q);
    // A query that returns no row also yields 0.
    return q.next() ? q.value(0).toInt() : 0;
}

std::optional<QString> hiddenRingsNotice(Database &db, int oldType, int newType)
{
    const bool wasInternational = SoftwareType::usesInternationalRings(oldType);
    const bool isInternational = SoftwareType::usesInternationalRings(newType);
    if (wasInternational == isInternational)
        return std::nullopt;
    // The list counted is the old type's list, the one that becomes hidden.
    const int hidden = ringListCount(db, wasInternational);
    if (hidden == 0)
        return std::nullopt;

    // Whole sentences per list, so that every language can make its words agree.
    const QString shown = LangString(isInternational ? 1018 : 1017);
    const QString rings = hidden == 1 ? LangString(wasInternational ? 1021 : 1019)
                                      : LangString(wasInternational ? 1022 : 1020).arg(languageLocale().toString(hidden));
    return shown + QLatin1Char(' ') + rings;
}

void tellOfHiddenRings(Database &db, int oldType, int newType)
{
    std::optional<QString> notice;
    try {
        notice = hiddenRingsNotice(db, oldType, newType);
    } catch (const StoreError &) {
        return;
    }
    if (notice)
        messages().showMessage(*notice);
}
