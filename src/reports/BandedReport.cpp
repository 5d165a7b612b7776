/*
 * Prints a banded report. print asks the subclass for captions, heights and records, then lays out
 * each page band by band through BandPainter, which turns band-relative millimetres into device
 * dots. The preview dialog and the PDF export both use this print path; the export prints into a
 * draft in a temporary folder before saving. showPrintPreview adds a save-as-PDF action to Qt's
 * preview toolbar.
 */
#include "reports/BandedReport.h"

#include "base/Messages.h"
#include "base/SavedFile.h"
#include "base/Strings.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>

namespace {
constexpr double MarginMm = 10;
constexpr double MmPerInch = 25.4;
} // namespace

// --- band painter ------------------------------------------------------------------

void BandPainter::setFont(double points, bool bold)
{
    // The style hint lets a system without Arial fall back to a sans-serif face.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    p_.setFont(font);
}

void BandPainter::text(double left, double top, const QString &text, double points, bool bold)
{
    if (text.isEmpty())
        return;
    setFont(points, bold);
    const QFontMetricsF metrics(p_.font(), p_.device());
    // The text's top edge at `top`: the baseline lies one ascent below.
    p_.drawText(QPointF(left * dpm_, (top_ + top) * dpm_ + metrics.ascent()), text);
}

void BandPainter::label(double left, double top, const ReportLabel &label, double points, bool bold)
{
    if (label.enabled)
        text(left, top, label.caption, points, bold);
}

void BandPainter::line(double left, double top, double length)
{
    QPen pen(Qt::black);
    // The pen is 0.2 mm wide whatever the printer's resolution.
    pen.setWidthF(0.2 * dpm_);
    p_.setPen(pen);
    const double y = (top_ + top) * dpm_;
    p_.drawLine(QPointF(left * dpm_, y), QPointF((left + length) * dpm_, y));
}

void BandPainter::textBox(double left, double top, double width, double height, const QString &text, double points)
{
    if (text.isEmpty())
        return;
    setFont(points, false);
    const QRectF box(left * dpm_, (top_ + top) * dpm_, width * dpm_, height * dpm_);
    // Save and restore keep the clip from reaching later bands.
    p_.save();
    p_.setClipRect(box);
    p_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    p_.restore();
}

// --- report ------------------------------------------------------------------------

BandedReport::BandedReport(const QString &reportTitle, QPageLayout::Orientation orientation, QObject *parent)
    : QObject(parent), title_(reportTitle), orientation_(orientation)
{
}

QPageLayout BandedReport::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation_,
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

QString BandedReport::printedAt() { return languageLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat); }

int BandedReport::print(QPrinter *printer)
{
    // Captions and the data set are refreshed first, so recordCount below sees them.
    QuickRepBeforePrint();
    const int records = recordCount();
    // The painter is never begun, so no page is made.
    if (records == 0)
        return 0; // no records, no pages
    printer->setPageLayout(pageLayout());
    printer->setDocName(title_);
    printer->setFullPage(false);

    QPainter painter;
    if (!painter.begin(printer))
        return 0;
    // Dots per millimetre: a 1200 dpi printer gives 1200 / 25.4, about 47.2.
    const double dpm = printer->resolution() / MmPerInch;
    // Portrait A4 less two 10 mm margins gives 277 mm.
    const double pageHeight = printer->pageLayout().paintRect(QPageLayout::Millimeter).height();
    const Heights h = heights();
    // The footer is pinned to the bottom of the page, not placed after the last detail.
    const double footerTop = pageHeight - h.pageFooter;

    int pages = 0;
    int record = 0;
    while (record < records) {
        if (pages > 0)
            printer->newPage();
        ++pages;
        double top = 0;
        BandPainter title(painter, dpm, top);
        paintTitle(title);
        top += h.title;
        BandPainter header(painter, dpm, top);
        paintColumnHeader(header);
        top += h.columnHeader;
        // At least one record on every page, so that a long band cannot stall the run.
        do {
            BandPainter detail(painter, dpm, top);
            paintDetail(detail, record++);
            top += h.detail;
        } while (record < records && top + h.detail <= footerTop + 1e-6);
        BandPainter footer(painter, dpm, footerTop);
        paintPageFooter(footer);
    }
    painter.end();
    return pages;
}

// The printer writes its file without telling of a write that failed: the
// document is made as a draft, checked to end as a PDF file ends, and only
// then written in the file's place through the checked path, so a full disk
// leaves the older file as it was.
int BandedReport::exportPdf(const QString &fileName)
{
    // The temporary folder and its draft are removed when work goes out of scope.
    QTemporaryDir work;
    if (!work.isValid())
        return 0;
    const QString draft = work.filePath(QStringLiteral("draft.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(draft);
    const int pages = print(&printer);
    // An empty report writes no file and answers 0.
    if (pages == 0)
        return 0;
    QFile made(draft);
    if (!made.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray document = made.readAll();
    // trimmed drops trailing whitespace, so a final newline after the marker still passes.
    if (!document.trimmed().endsWith("%%EOF") || !saveWholeFile(fileName, document))
        return 0;
    return pages;
}

void BandedReport::preview()
{
    // Without a hook the dialog opens over the active window, which may be null.
    if (showPreview)
        showPreview(*this);
    else
        showPrintPreview(*this, QApplication::activeWindow());
}

void showPrintPreview(BandedReport &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(report.reportTitle());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(report.reportTitle());
    // Every preview refresh prints the report again, so the captions are set anew each time.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter *p) { report.print(p); });
    // The PDF action is added only when the dialog has a toolbar; findChild takes the first one it
    // finds.
    if (auto *toolbar = dialog.findChild<QToolBar *>()) {
        toolbar->addSeparator();
        QAction *savePdf = toolbar->addAction(LangString(1086));
        QObject::connect(savePdf, &QAction::triggered, &dialog, [&dialog, &report] {
            const QString file = QFileDialog::getSaveFileName(&dialog, LangString(1086),
                                                              report.reportTitle() + QStringLiteral(".pdf"),
                                                              QStringLiteral("PDF (*.pdf)"));
            // An export that answers 0 pages, an empty report included, shows message 1087 with
            // the file name in native separators.
            if (!file.isEmpty() && report.exportPdf(file) == 0)
                messages().showMessage(LangString(1087).arg(QDir::toNativeSeparators(file)));
        });
    }
    dialog.exec();
}
