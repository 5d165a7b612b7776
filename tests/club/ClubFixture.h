#pragma once
// A fresh club database for the club tests: clubs added by the cursor the
// screens use, and values read back from the file itself.
#include "common/Settings.h"
#include "common/TempData.h"

#include <QSqlQuery>
#include <QtTest>

namespace ClubFixture {

// Sets the fields of the current club (the one of a fresh installation, or
// the last one added) and posts it.
inline void setClub(const QString &clubId, const QString &pincode)
{
    Cursor &c = *D1->TMaatschappij;
    QVERIFY(c.edit());
    c.setValue(QStringLiteral("ClubID"), clubId);
    c.setValue(QStringLiteral("Pincode"), pincode);
    QVERIFY(c.post());
}

// Adds a club and leaves the cursor on it; answers its ID.
inline int addClub(const QString &name, const QString &clubId, const QString &pincode)
{
    Cursor &c = *D1->TMaatschappij;
    if (!c.append())
        return -1;
    c.setValue(QStringLiteral("Naam1"), name);
    c.setValue(QStringLiteral("ClubID"), clubId);
    c.setValue(QStringLiteral("Pincode"), pincode);
    if (!c.post())
        return -1;
    return c.id();
}

// A value as the database file holds it.
inline QVariant stored(const QString &table, const QString &field, int id)
{
    QSqlQuery q(D1->db().sql());
    q.prepare(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"ID\" = ?").arg(field, table));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

inline int rows(const QString &table)
{
    QSqlQuery q(D1->db().sql());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)) || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace ClubFixture
