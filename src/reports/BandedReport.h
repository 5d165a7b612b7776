#pragma once
// A banded report on A4 with margins of 10 mm: the title band, the column
// header band and the page footer band are printed on every page, the
// detail band once per record of the report's data set. Positions are
// millimetres from a band's left and top edges, font sizes points; texts
// are left-aligned and grow with their content. A data set without records
// gives no pages.
#include <QObject>
#include <QPageLayout>
#include <QString>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;

// A caption of the layout: its text, set before every printing, and whether
// it is printed.
struct ReportLabel {
    QString caption;
    bool enabled = true;
};

// Paints one band: millimetres from the band's top-left corner.
class BandPainter {
public:
    BandPainter(QPainter &painter, double dotsPerMm, double top) : p_(painter), dpm_(dotsPerMm), top_(top) {}
    void text(double left, double top, const QString &text, double points = 10, bool bold = false);
    void label(double left, double top, const ReportLabel &label, double points = 10, bool bold = false);
    void line(double left, double top, double length);
    // Formatted text broken into lines inside a box, cut at its edges.
    void textBox(double left, double top, double width, double height, const QString &text, double points = 10);

private:
    void setFont(double points, bool bold);
    QPainter &p_;
    double dpm_;
    double top_;
};

class BandedReport : public QObject {
    Q_OBJECT
public:
    BandedReport(const QString &reportTitle, QPageLayout::Orientation orientation, QObject *parent = nullptr);

    QString reportTitle() const { return title_; }
    QPageLayout pageLayout() const;

    // Sets the captions (QuickRepBeforePrint) and paints every page; answers
    // the number of pages printed.
    int print(QPrinter *printer);
    // Writes the report as a PDF file; no file when it has no pages.
    int exportPdf(const QString &fileName);
    // The print preview, from which the user prints or saves a PDF; returns
    // when it is closed. Tests replace it.
    std::function<void(BandedReport &)> showPreview;
    void preview();

    struct Heights {
        double title, columnHeader, detail, pageFooter;
    };

protected:
    // Sets the captions from the current language, before every printing.
    virtual void QuickRepBeforePrint() = 0;
    virtual Heights heights() const = 0;
    virtual int recordCount() const = 0;
    virtual void paintTitle(BandPainter &band) = 0;
    virtual void paintColumnHeader(BandPainter &band) = 0;
    virtual void paintDetail(BandPainter &band, int record) = 0;
    virtual void paintPageFooter(BandPainter &band) = 0;

    // The date and time printed in the title.
    static QString printedAt();

private:
    QString title_;
    QPageLayout::Orientation orientation_;
};

// The print preview with a "Save as PDF" command beside Qt's own print command.
void showPrintPreview(BandedReport &report, QWidget *parent);
