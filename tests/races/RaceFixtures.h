#pragma once
// The race-badge lists of a fresh club database: races added by the
// cursors the screens use, and the lists read back from the file itself.
#include "common/Settings.h"
#include "common/TempData.h"
#include "rings/AntennaWindow.h"

#include <QSqlQuery>
#include <QStringList>
#include <QtTest>
#include <functional>

namespace RaceFixtures {

// The antenna window as the readings see it: counts its showings.
class RecordingAntenna final : public AntennaWindow {
public:
    RecordingAntenna() { previous_ = setAntennaWindow(this); }
    ~RecordingAntenna() override { setAntennaWindow(previous_); }

    int shows = 0, hides = 0;
    std::function<void()> onShow;

    void show() override
    {
        ++shows;
        if (onShow)
            onShow();
    }
    void hide() override { ++hides; }

private:
    AntennaWindow *previous_ = nullptr;
};

// Appends a race to a badge list and posts it; answers its ID (-1: refused).
inline int addRace(Cursor &list, const QString &badge, const QString &name)
{
    if (!list.append())
        return -1;
    list.setValue(QStringLiteral("Badge"), badge);
    list.setValue(QStringLiteral("VluchtNaam"), name);
    if (!list.post())
        return -1;
    return list.id();
}

// "badge|name|code" of every stored race of a table, in ID order.
inline QStringList storedRaces(const QString &table)
{
    QSqlQuery q(D1->db().sql());
    QStringList all;
    if (!q.exec(QStringLiteral("SELECT Badge, VluchtNaam, VluchtID FROM \"%1\" ORDER BY ID").arg(table)))
        return {QStringLiteral("query failed")};
    while (q.next())
        all << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|')
                + q.value(2).toString();
    return all;
}

inline QList<int> storedIds(const QString &table)
{
    QSqlQuery q(D1->db().sql());
    QList<int> ids;
    if (q.exec(QStringLiteral("SELECT ID FROM \"%1\" ORDER BY ID").arg(table)))
        while (q.next())
            ids << q.value(0).toInt();
    return ids;
}

// Makes the database refuse every new record of a table.
inline void refuseInserts(const QString &table)
{
    QSqlQuery trigger = D1->db().prepare(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON \"%1\" BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(table));
    D1->db().exec(trigger);
}

} // namespace RaceFixtures
