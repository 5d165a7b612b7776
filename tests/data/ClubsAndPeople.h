#pragma once
// A small store of its own for the cursor tests: clubs, and people who
// belong to a club, in a file in a temporary folder; the people cursor
// follows the current club.
#include "common/TestStore.h"
#include "data/Cursor.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace ClubsAndPeople {

inline const TableDef Clubs{QStringLiteral("club"), QStringLiteral("club.db"),
                            {{QStringLiteral("ID"), FieldType::AutoInc, 0},
                             {QStringLiteral("Naam"), FieldType::Text, 10}},
                            {}};
inline const TableDef People{QStringLiteral("person"), QStringLiteral("person.db"),
                             {{QStringLiteral("ID"), FieldType::AutoInc, 0},
                              {QStringLiteral("ClubID"), FieldType::Number, 0},
                              {QStringLiteral("Naam"), FieldType::Text, 10},
                              {QStringLiteral("Town"), FieldType::Text, 8},
                              {QStringLiteral("Paid"), FieldType::Logical, 0}},
                             {{QStringLiteral("ByName"), {QStringLiteral("ClubID"), QStringLiteral("Naam")}},
                              {QStringLiteral("ByTown"), {QStringLiteral("Town"), QStringLiteral("Naam")}}}};

// Appends a record with these values and posts it.
inline void add(Cursor &c, const QVariantMap &values)
{
    QVERIFY(c.append());
    for (auto it = values.begin(); it != values.end(); ++it)
        c.setValue(it.key(), it.value());
    QVERIFY(c.post());
}

// The names a cursor shows, in its order.
inline QStringList names(Cursor &c)
{
    QStringList n;
    for (int r = 0; r < c.rowCount(); ++r)
        n << c.valueAt(r, QStringLiteral("Naam")).toString();
    return n;
}

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Cursor> clubs, people;

    QString file() const { return dir.filePath(QStringLiteral("t.sqlite")); }

    // Closes the cursors before the file they read.
    void close()
    {
        people.reset();
        clubs.reset();
        db.reset();
    }

    // A new empty file with both tables, both cursors open; the people by
    // name within the current club.
    void create()
    {
        close();
        db = std::make_unique<Database>(TestStore::freshStore(file()));
        QVERIFY(db->isOpen());
        db->createTable(Clubs);
        db->createTable(People);
        clubs = std::make_unique<Cursor>(*db, Clubs, QStringLiteral("clubs"));
        people = std::make_unique<Cursor>(*db, People, QStringLiteral("people"));
        clubs->open();
        people->setIndexName(QStringLiteral("ByName"));
        people->setMaster(clubs.get(), QStringLiteral("ClubID"));
        people->open();
    }

    // The clubs North and South, North the current one.
    void addTwoClubs()
    {
        add(*clubs, {{"Naam", "North"}});
        add(*clubs, {{"Naam", "South"}});
        clubs->first();
    }
};

} // namespace ClubsAndPeople
