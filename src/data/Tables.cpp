/*
 * Declares each of the ten tables once, as a function-local static built on first call, so every
 * caller shares one TableDef by reference and all() can return pointers that stay valid. Small
 * helpers turn Latin-1 names into field and index entries; the two ring tables and the two badge
 * tables each share a builder that differs only in widths and one optional field.
 */
#include "data/Tables.h"

namespace {
FieldDef id() { return {QStringLiteral("ID"), FieldType::AutoInc, 0}; }
// Number, Logical and the AutoInc ID carry width 0, since only Text and Memo use a width.
FieldDef number(const char *name) { return {QLatin1String(name), FieldType::Number, 0}; }
FieldDef text(const char *name, int width) { return {QLatin1String(name), FieldType::Text, width}; }
FieldDef logical(const char *name) { return {QLatin1String(name), FieldType::Logical, 0}; }

IndexDef index(const char *name, QStringList fields) { return {QLatin1String(name), std::move(fields)}; }

// Fields come out as ID, SpelerID, Volgnr, DBRing, ELRing, Geslacht, then Color when withColor,
// and ringsort last: ringen ends with 7 fields, ringenint with 8.
TableDef ringTable(const char *name, const char *file, int ringWidth, bool withColor)
{
    TableDef t{QLatin1String(name), QLatin1String(file),
               {id(), number("SpelerID"), number("Volgnr"), text("DBRing", ringWidth), text("ELRing", 8),
                logical("Geslacht")},
               {index("OpRingSort", {"SpelerID", "ringsort"}), index("OpSpelerID", {"SpelerID"})}};
    // Appended before ringsort so that in ringenint Color is field 6 and ringsort field 7.
    if (withColor)
        t.fields.append(text("Color", 4));
    t.fields.append(text("ringsort", 30));
    return t;
}

// The badge tables have no secondary indexes and differ only in the width of VluchtNaam, 12 or 20.
TableDef badgeTable(const char *name, const char *file, int nameWidth)
{
    return {QLatin1String(name), QLatin1String(file),
            {id(), text("Badge", 10), text("VluchtID", 4), text("VluchtNaam", nameWidth)}, {}};
}
} // namespace

namespace Tables {
const TableDef &settings()
{
    static const TableDef t{QStringLiteral("settings"), QStringLiteral("settings.db"),
                            {id(), number("ComPoort"), text("Wachtwoord", 20), number("HuidigLokaal"),
                             number("TypeSoftware")},
                            {}};
    return t;
}

const TableDef &maatschappij()
{
    static const TableDef t{QStringLiteral("Maatschappij"), QStringLiteral("Maatschappij.db"),
                            {id(), text("Naam1", 40), text("Naam2", 40), text("Straat", 40), text("Postcode", 6),
                             text("Gemeente", 30), number("LandID"), text("Tel1", 15), text("Tel2", 15),
                             text("ClubID", 4), text("Pincode", 6), text("Badge1", 10), text("Badge2", 10),
                             text("Badge3", 10), text("Badge4", 10), text("Badge5", 10)},
                            {}};
    return t;
}

const TableDef &speler()
{
    // Opmerking is the one Memo here, with 240 characters kept in the record; each of the five
    // indexes begins with MaatschappijID.
    static const TableDef t{
        QStringLiteral("Speler"), QStringLiteral("Speler.DB"),
        {id(), number("MaatschappijID"), text("Licentie", 9), text("Naam", 25), text("Adres", 25),
         text("Postcode", 6), text("Gemeente", 20), text("Coordx", 8), text("Coordy", 8), text("Tel1", 20),
         text("Tel2", 20), text("Fax", 20), text("Rekeningnr", 20), number("LandID"),
         {QStringLiteral("Opmerking"), FieldType::Memo, 240}},
        {index("OpNaam", {"MaatschappijID", "Naam", "Licentie"}),
         index("OpLicentie", {"MaatschappijID", "Licentie", "Naam"}),
         index("OpGemeente", {"MaatschappijID", "Gemeente", "Adres", "Naam"}),
         index("OpAdres", {"MaatschappijID", "Adres", "Gemeente", "Naam"}),
         index("OpTel1", {"MaatschappijID", "Tel1", "Naam"})}};
    return t;
}

const TableDef &ringen()
{
    // 13-character DBRing and no Color field.
    static const TableDef t = ringTable("ringen", "ringen.db", 13, false);
    return t;
}

const TableDef &ringenint()
{
    // 22-character DBRing plus the 4-character Color.
    static const TableDef t = ringTable("ringenint", "ringenint.DB", 22, true);
    return t;
}

const TableDef &landen()
{
    static const TableDef t{QStringLiteral("Landen"), QStringLiteral("Landen.db"),
                            {id(), text("Land", 25)}, {index("OpLand", {"Land"})}};
    return t;
}

const TableDef &vluchten()
{
    static const TableDef t{QStringLiteral("Vluchten"), QStringLiteral("Vluchten.db"),
                            {id(), text("Naam", 12), logical("InGebruik")}, {}};
    return t;
}

const TableDef &vlucht1()
{
    static const TableDef t = badgeTable("Vlucht1", "Vlucht1.db", 12);
    return t;
}

const TableDef &vlucht2()
{
    static const TableDef t = badgeTable("Vlucht2", "Vlucht2.db", 20);
    return t;
}

const TableDef &logboek()
{
    // Datum is the only Date field among the ten tables.
    static const TableDef t{QStringLiteral("logboek"), QStringLiteral("logboek.db"),
                            {id(), text("Pincode", 6), {QStringLiteral("Datum"), FieldType::Date, 0}}, {}};
    return t;
}

QList<const TableDef *> all()
{
    // Order is fixed here, settings first and logboek last, and is the order callers iterate in.
    return {&settings(), &maatschappij(), &speler(), &ringen(), &ringenint(),
            &landen(), &vluchten(), &vlucht1(), &vlucht2(), &logboek()};
}
} // namespace Tables
