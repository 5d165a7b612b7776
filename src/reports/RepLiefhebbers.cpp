/*
 * Prints the landscape list of fanciers. QuickRepBeforePrint sets every caption from the language
 * strings and keeps the rows of TSpeler that hold a saved record. The banded report then takes
 * recordCount from those rows and paints one detail line for each, reading the fields by row
 * index.
 */
#include "reports/RepLiefhebbers.h"

#include "base/Strings.h"
#include "data/Data1.h"
#include "reports/ReportData.h"

TRepLiefhebbers *RepLiefhebbers = nullptr;

namespace {
// Where the five columns stand, titles and fields alike; the licence column
// holds the field's nine characters of the widest digits and a gap.
constexpr double Columns[] = {1.1, 29.2, 79.5, 129.7, 169.3};
const char *const Fields[] = {"Licentie", "Naam", "Adres", "Gemeente", "Tel1"};
constexpr double PageWidth = 277; // landscape A4 inside the margins
} // namespace

TRepLiefhebbers::TRepLiefhebbers(QObject *parent)
    : BandedReport(QStringLiteral("Overzicht liefhebbers"), QPageLayout::Landscape, parent)
{
}

void TRepLiefhebbers::QuickRepBeforePrint()
{
    LTitel.caption = LangString(121) + D1->TMaatschappij->text(QStringLiteral("Naam1"));
    LLicentie.caption = LangString(122);
    LSpeler.caption = LangString(123);
    LAdres.caption = LangString(124);
    LGemeente.caption = LangString(125);
    LTelefoon.caption = LangString(126);
    // Taken once, before printing; paintDetail indexes rows_ by record number, so recordCount and
    // the detail lines agree only when this ran first.
    rows_ = ReportData::savedRows(*D1->TSpeler);
}

int TRepLiefhebbers::recordCount() const { return int(rows_.size()); }

void TRepLiefhebbers::paintTitle(BandPainter &band)
{
    band.label(1.1, 1.7, LTitel, 16);
    band.text(226.3, 1.7, printedAt()); // QRSysData2
}

void TRepLiefhebbers::paintColumnHeader(BandPainter &band)
{
    const ReportLabel *titles[] = {&LLicentie, &LSpeler, &LAdres, &LGemeente, &LTelefoon};
    for (int i = 0; i < 5; ++i)
        band.label(Columns[i], 1.1, *titles[i]);
}

void TRepLiefhebbers::paintDetail(BandPainter &band, int record)
{
    band.line(0, 0, 254);
    // Fields, Columns and the titles of paintColumnHeader pair up by position: entry i of each
    // belongs to the same column.
    for (int i = 0; i < 5; ++i)
        band.text(Columns[i], 0.8, D1->TSpeler->valueAt(rows_.at(record), QLatin1String(Fields[i])).toString());
}

void TRepLiefhebbers::paintPageFooter(BandPainter &band) { band.line(0, 0, PageWidth); }
