#pragma once
// The printed fancier list: the fanciers of the current club, one line
// each, in the list's order; landscape.
#include "reports/BandedReport.h"

class TRepLiefhebbers : public BandedReport {
    Q_OBJECT
public:
    explicit TRepLiefhebbers(QObject *parent = nullptr);

    ReportLabel LTitel, LLicentie, LSpeler, LAdres, LGemeente, LTelefoon;

protected:
    void QuickRepBeforePrint() override;
    Heights heights() const override { return {10.6, 6.1, 5.9, 7.4}; }
    int recordCount() const override;
    void paintTitle(BandPainter &band) override;
    void paintColumnHeader(BandPainter &band) override;
    void paintDetail(BandPainter &band, int record) override;
    void paintPageFooter(BandPainter &band) override;

private:
    QList<int> rows_; // the rows of TSpeler that hold a saved fancier
};

extern TRepLiefhebbers *RepLiefhebbers;
