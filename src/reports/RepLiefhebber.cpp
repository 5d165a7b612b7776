/*
 * Prints the card of one fancier. The fancier's details sit in the column header band, repeated on
 * every page, and there is one detail row per ring from the domestic or international rings
 * cursor. Captions and the ring rows are gathered in QuickRepBeforePrint before every printing,
 * and paintDetail reads each row by its saved index. printFancierCard picks the card for the
 * installation's type and shows its preview inside ReportData::withCurrentFancierOnly.
 */
#include "reports/RepLiefhebber.h"

#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "reports/ReportData.h"

// Set elsewhere; printFancierCard does nothing while the card it picks is null.
TRepLiefhebber *RepLiefhebber = nullptr;
TRepLiefhebberInt *RepLiefhebberInt = nullptr;

namespace {
// Rule positions in millimetres: the rule runs from 1.1 to 188.2 mm.
constexpr double RuleLeft = 1.1;
constexpr double RuleLength = 187.1;
constexpr double TitlesTop = 33.4;
constexpr double NrTitleLeft = 6.3;

QString speler(const char *field) { return D1->TSpeler->text(QLatin1String(field)); }
} // namespace

FancierCard::FancierCard(bool international, QObject *parent)
    : BandedReport(QStringLiteral("Detail liefhebber"), QPageLayout::Portrait, parent), international_(international)
{
}

// The international flag, fixed at construction, picks the cursor for both the row list and every
// detail.
Cursor *FancierCard::rings() const { return international_ ? D1->TRingenInt : D1->TRingen; }

void FancierCard::QuickRepBeforePrint()
{
    LTitel.caption = LangString(128);
    LLicentie.caption = LangString(122);
    LNaam.caption = LangString(123);
    LAdres.caption = LangString(124);
    LGemeente.caption = LangString(125);
    LTelefoon.caption = LangString(126);
    LOpmerking.caption = LangString(136);
    LCoordinaten.caption = LangString(135);
    LNr.caption = LangString(137);
    LDBRing.caption = LangString(138);
    LELRing.caption = LangString(139);
    LGeslacht.caption = LangString(140);
    // Row indices are taken once per printing, so recordCount and paintDetail index the same list.
    rows_ = ReportData::savedRows(*rings());
}

void TRepLiefhebberInt::QuickRepBeforePrint()
{
    FancierCard::QuickRepBeforePrint();
    LKleur.caption = LangString(141);
    // The colour caption is printed for every type but Hongarian; paintDetail prints colour values
    // only when it is enabled.
    LKleur.enabled = D1->softwareType() != SoftwareType::Hongarian;
}

int FancierCard::recordCount() const { return int(rows_.size()); }

void FancierCard::paintTitle(BandPainter &band)
{
    band.label(1.1, 1.7, LTitel, 16);
    band.text(154.5, 2.5, printedAt()); // QRSysData2
}

// The fancier's record stands in the column header, so every page shows it.
void FancierCard::paintColumnHeader(BandPainter &band)
{
    band.label(1.1, 1.1, LNaam, 12);
    band.text(26.5, 1.1, speler("Naam"), 12);
    band.label(95.2, 1.1, LLicentie, 12);
    band.text(119.6, 1.1, speler("Licentie"), 12);

    band.label(1.1, 7.4, LAdres);
    band.text(26.5, 7.4, speler("Adres"));
    band.label(95.2, 7.4, LTelefoon);
    band.text(119.6, 7.4, speler("Tel1"));
    band.text(145.0, 7.4, speler("Tel2"));

    band.label(1.1, 11.6, LGemeente);
    band.text(26.5, 11.6, speler("Postcode"));
    band.text(48.7, 11.6, speler("Gemeente"));
    band.label(95.2, 11.6, LCoordinaten);
    band.text(119.6, 11.6, speler("Coordx"));
    band.text(145.0, 11.6, speler("Coordy"));

    band.label(1.1, 15.9, LOpmerking);
    // Remarks wrap inside a 107.2 by 17.2 mm box and are cut at its edges.
    band.textBox(26.5, 15.9, 107.2, 17.2, speler("Opmerking"));

    const RingColumns c = columns();
    band.label(NrTitleLeft, TitlesTop, LNr);
    band.label(c.dbRing, TitlesTop, LDBRing);
    band.label(c.elRing, TitlesTop, LELRing);
    band.label(c.sex, TitlesTop, LGeslacht);
    // colorLabel may be null, and then no colour title is drawn.
    if (const ReportLabel *color = colorLabel())
        band.label(c.color, TitlesTop, *color);
}

void FancierCard::paintDetail(BandPainter &band, int record)
{
    const Cursor *r = rings();
    const int row = rows_.at(record);
    const RingColumns c = columns();
    // Each row opens with a rule, and the page footer's rule closes the last one.
    band.line(RuleLeft, 0, RuleLength);
    band.text(c.nr, 0.8, r->valueAt(row, QStringLiteral("CVolgnr")).toString());
    band.text(c.dbRing, 0.8, r->valueAt(row, QStringLiteral("DBRing")).toString());
    band.text(c.elRing, 0.8, r->valueAt(row, QStringLiteral("ELRing")).toString());
    // An X for a hen, nothing for a cock.
    if (r->valueAt(row, QStringLiteral("Geslacht")).toBool())
        band.text(c.sex, 0.8, QStringLiteral("X"));
    const ReportLabel *color = colorLabel();
    if (color && color->enabled) // the colour column goes with its title
        band.text(c.color, 0.8, r->valueAt(row, QStringLiteral("Color")).toString());
}

void FancierCard::paintPageFooter(BandPainter &band) { band.line(RuleLeft, 0, RuleLength); }

void printFancierCard()
{
    // Installations of a type that uses international rings get the international card.
    FancierCard *card = SoftwareType::usesInternationalRings(D1->softwareType())
                            ? static_cast<FancierCard *>(RepLiefhebberInt)
                            : static_cast<FancierCard *>(RepLiefhebber);
    if (!card)
        return;
    ReportData::withCurrentFancierOnly(*D1->TSpeler, [card] { card->preview(); });
}
