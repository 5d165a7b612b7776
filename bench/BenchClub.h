#pragma once
// What the benchmarks share to build a large club: random federation rings
// with chips, written straight into the ring table in the stored order.
#include "data/Database.h"
#include "data/RecordRules.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace BenchClub {
// The insert that addRings() fills; prepared once per club.
inline QSqlQuery prepareRingInsert(Database &db)
{
    return db.prepare(QStringLiteral(
        "INSERT INTO \"ringen\" (\"SpelerID\", \"Volgnr\", \"DBRing\", \"ELRing\", \"Geslacht\", \"ringsort\") "
        "VALUES (?, ?, ?, ?, ?, ?)"));
}

// count rings for the fancier with this ID: BE rings of random years and
// numbers, random chips, every other pigeon a hen, sort keys by the rule.
inline void addRings(Database &db, QSqlQuery &ring, qint64 fancierId, int count)
{
    auto *random = QRandomGenerator::global();
    for (int r = 0; r < count; ++r) {
        const QString dbRing = QStringLiteral("BE-%1-%2")
                                   .arg(10 + random->bounded(15), 2, 10, QLatin1Char('0'))
                                   .arg(random->bounded(10000000), 7, 10, QLatin1Char('0'));
        ring.addBindValue(double(fancierId));
        ring.addBindValue(r + 1);
        ring.addBindValue(dbRing);
        ring.addBindValue(QStringLiteral("%1").arg(random->bounded(0x7fffffff), 8, 16, QLatin1Char('0')).toUpper());
        ring.addBindValue(r % 2 == 0);
        ring.addBindValue(RecordRules::ringSortKey(dbRing));
        db.exec(ring);
    }
}
} // namespace BenchClub
