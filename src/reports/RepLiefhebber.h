#pragma once
// The printed fancier card: the fancier's record at the top of every page
// and his rings below, one line each; portrait. TRepLiefhebber prints the
// national rings, TRepLiefhebberInt the international rings with their
// colour (left out on the Hongarian type, the other columns staying put).
#include "reports/BandedReport.h"

class Cursor;

class FancierCard : public BandedReport {
    Q_OBJECT
public:
    ReportLabel LTitel, LNaam, LLicentie, LAdres, LTelefoon, LGemeente, LCoordinaten, LOpmerking;
    ReportLabel LNr, LDBRing, LELRing, LGeslacht;

protected:
    struct RingColumns {
        double nr, dbRing, elRing, sex, color; // color < 0: the layout has none
    };
    FancierCard(bool international, QObject *parent);
    void QuickRepBeforePrint() override;
    Heights heights() const override { return {10.6, 38.1, 5.9, 25.4}; }
    int recordCount() const override;
    void paintTitle(BandPainter &band) override;
    void paintColumnHeader(BandPainter &band) override;
    void paintDetail(BandPainter &band, int record) override;
    void paintPageFooter(BandPainter &band) override;

    virtual RingColumns columns() const = 0;
    virtual const ReportLabel *colorLabel() const { return nullptr; }
    Cursor *rings() const;

private:
    bool international_;
    QList<int> rows_; // the rows of the ring cursor that hold a saved ring
};

class TRepLiefhebber : public FancierCard {
    Q_OBJECT
public:
    explicit TRepLiefhebber(QObject *parent = nullptr) : FancierCard(false, parent) {}

protected:
    RingColumns columns() const override { return {0.8, 18.0, 51.9, 78.3, -1}; }
};

class TRepLiefhebberInt : public FancierCard {
    Q_OBJECT
public:
    explicit TRepLiefhebberInt(QObject *parent = nullptr) : FancierCard(true, parent) {}

    ReportLabel LKleur;

protected:
    void QuickRepBeforePrint() override;
    RingColumns columns() const override { return {0.8, 18.0, 66.7, 93.1, 51.9}; }
    const ReportLabel *colorLabel() const override { return &LKleur; }
};

extern TRepLiefhebber *RepLiefhebber;
extern TRepLiefhebberInt *RepLiefhebberInt;

// The print command of the fancier screen: the card of the fancier on which
// TSpeler stands, in the ring mode of the software type, shown in the print
// preview while TSpeler holds that fancier only.
void printFancierCard();
