#include "app/RingListNotice.h"

#include "base/Messages.h"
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
    return q.next() ? q.value(0).toInt() : 0;
}

std::optional<QString> hiddenRingsNotice(Database &db, int oldType, int newType)
{
    const bool wasInternational = SoftwareType::usesInternationalRings(oldType);
    const bool isInternational = SoftwareType::usesInternationalRings(newType);
    if (wasInternational == isInternational)
        return std::nullopt;
    const int hidden = ringListCount(db, wasInternational);
    if (hidden == 0)
        return std::nullopt;

    const QString shownList = isInternational ? QStringLiteral("international") : QStringLiteral("national");
    const QString hiddenList = wasInternational ? QStringLiteral("international") : QStringLiteral("national");
    // A fixed English text; the count in English digit groups to match it.
    const QString rings = hidden == 1
        ? QStringLiteral("The 1 ring of the %1 list is kept but not shown.").arg(hiddenList)
        : QStringLiteral("The %1 rings of the %2 list are kept but not shown.")
              .arg(QLocale(QLocale::English).toString(hidden), hiddenList);
    return QStringLiteral("This software type shows the %1 ring list. %2").arg(shownList, rings);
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
