#pragma once
// Fanciers and rings for the tests of the fancier and ring screens: written
// through D1's cursors, read back straight from the database so a test sees
// what is stored rather than what a cursor shows.
#include "common/Settings.h"
#include "data/Data1.h"
#include "link/ScriptedDevice.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTest>

namespace fixtures {

// A posted fancier of the current club; the cursor stays on him.
inline int addFancier(const QString &naam, const QString &licentie = QString(), const QString &extra = QString())
{
    Cursor *s = D1->TSpeler;
    if (!s->append())
        return -1;
    s->setValue(QStringLiteral("Naam"), naam);
    s->setValue(QStringLiteral("Licentie"), licentie);
    if (!extra.isEmpty())
        s->setValue(QStringLiteral("Gemeente"), extra);
    if (!s->post())
        return -1;
    s->locate(QStringLiteral("Naam"), naam);
    return s->id();
}

inline void addRing(Cursor *rings, const QString &dbRing, const QString &elRing = QString(), bool hen = false,
                    const QString &color = QString())
{
    QVERIFY(rings->append());
    rings->setValue(QStringLiteral("DBRing"), dbRing);
    rings->setValue(QStringLiteral("ELRing"), elRing);
    rings->setValue(QStringLiteral("Geslacht"), hen);
    if (!color.isEmpty())
        rings->setValue(QStringLiteral("Color"), color);
    QVERIFY(rings->post());
}

// The ring numbers a cursor shows, in its order.
inline QStringList shownRings(const Cursor *rings)
{
    QStringList list;
    for (int row = 0; row < rings->recordCount(); ++row)
        list << rings->valueAt(row, QStringLiteral("DBRing")).toString();
    return list;
}

// One column of the stored rings of a fancier, in the order they were added.
inline QStringList storedRings(int spelerId, bool international = false,
                               const QString &column = QStringLiteral("DBRing"))
{
    QSqlQuery q = D1->db().prepare(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"SpelerID\" = ? ORDER BY \"ID\"")
                                       .arg(column, international ? QStringLiteral("ringenint")
                                                                  : QStringLiteral("ringen")));
    q.addBindValue(spelerId);
    D1->db().exec(q);
    QStringList list;
    while (q.next()) {
        // A server answers a yes/no as a boolean, SQLite as 1 or 0.
        const QVariant v = q.value(0);
        list << (v.typeId() == QMetaType::Bool ? QString::number(int(v.toBool())) : v.toString());
    }
    return list;
}

// The fancier JANSSENS of KERKSTRAAT 1, 2000 ANTWERPEN, at 4512/3312, in a
// record of 100 bytes as it travels to and from the device ("A" and "B").
inline QByteArray janssensRecord(const QByteArray &licence)
{
    using ScriptedDevice::padded;
    return padded(licence, 8) + padded("JANSSENS", 25) + padded("KERKSTRAAT 1", 25) + padded("2000", 6)
        + padded("ANTWERPEN", 20) + padded("4512", 8) + padded("3312", 8);
}

inline int storedFancierCount()
{
    QSqlQuery q = D1->db().prepare(QStringLiteral("SELECT COUNT(*) FROM \"Speler\""));
    D1->db().exec(q);
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace fixtures
