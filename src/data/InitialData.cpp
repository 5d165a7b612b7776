#include "data/InitialData.h"

#include "base/Strings.h"
#include "data/Database.h"
#include "data/RecordRules.h"
#include "data/Tables.h"

#include <QVariantList>

namespace {
// The countries are texts of the language tables, Belgium first, so that a
// fresh installation lists them in the language chosen at its first start.
constexpr int FirstCountryText = 1027, LastCountryText = 1062;
constexpr int ClubNameText = 1026;

// Common release sites, in capitals as the badge lists keep them.
const char *const ReleaseSites[] = {
    "QUIEVRAIN", "NOYON", "CHANTILLY", "PONT-STE-MAX", "ARRAS", "SOURDUN", "TOURY", "ORLEANS",
    "VIERZON", "BOURGES", "CHATEAUROUX", "ARGENTON", "SOUTERRAINE", "LIMOGES", "BRIVE", "CAHORS",
    "MONTAUBAN", "POITIERS", "ANGOULEME", "LIBOURNE", "DAX", "PAU", "TARBES", "NARBONNE",
    "PERPIGNAN", "BARCELONA", "MARSEILLE", "AGEN", "ST-VINCENT", "ISSOUDUN"};

void insertRow(Database &db, const TableDef &table, const QStringList &fields, const QVariantList &values)
{
    QStringList marks;
    for (qsizetype i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (%3)")
                                 .arg(table.name, fields.join(QStringLiteral("\",\"")), marks.join(',')));
    for (const QVariant &v : values)
        q.addBindValue(v);
    db.exec(q);
}
} // namespace

void InitialData::create(Database &db)
{
    Transaction transaction(db);
    for (const TableDef *t : Tables::all())
        db.createTable(*t);

    for (int text = FirstCountryText; text <= LastCountryText; ++text)
        insertRow(db, Tables::landen(), {QStringLiteral("Land")}, {LangString(text)});

    // The club gets ID 1 and stands in Belgium, the first country.
    insertRow(db, Tables::maatschappij(), {QStringLiteral("ID"), QStringLiteral("Naam1"), QStringLiteral("LandID"),
                                           QStringLiteral("ClubID"), QStringLiteral("Pincode")},
              {1, LangString(ClubNameText), 1.0, QString(), RecordRules::DefaultPincode});

    insertRow(db, Tables::settings(), {QStringLiteral("ComPoort"), QStringLiteral("Wachtwoord"),
                                       QStringLiteral("HuidigLokaal"), QStringLiteral("TypeSoftware")},
              {0.0, QStringLiteral("tomelu"), 1.0, -1.0});

    for (int id = 1; id <= FixedRaceCount; ++id)
        insertRow(db, Tables::vluchten(), {QStringLiteral("ID"), QStringLiteral("Naam"), QStringLiteral("InGebruik")},
                  {id, QString(), false});

    int id = 0;
    for (const char *site : ReleaseSites) {
        const QString name = QString::fromLatin1(site);
        insertRow(db, Tables::vlucht1(),
                  {QStringLiteral("ID"), QStringLiteral("Badge"), QStringLiteral("VluchtID"), QStringLiteral("VluchtNaam")},
                  {++id, QString(), RecordRules::raceCode(name), name});
    }
    for (const TableDef *t : Tables::all())
        db.idsFollowRecords(t->name); // a server numbers on from the IDs given here
    db.reserveIds(Tables::vlucht1().name, LastPresetRaceId);
    transaction.commit();
}
