// The printed fancier list and fancier cards, rendered to PDF and read back
// with pdftotext: captions per language, fields and their places, the sex
// mark, the colour column, page breaks and empty reports, and the card
// print's filter on the current fancier.
#include "base/Strings.h"
#include "common/FileSizeLimit.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "reports/RepLiefhebber.h"
#include "reports/RepLiefhebbers.h"
#include "reports/ReportData.h"
#include "rings/RingFixtures.h"
#include "rings/Spelerdetail.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPdfWriter>
#include <QProcess>
#include <QTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace fixtures;

namespace {
constexpr double PointsPerMm = 72.0 / 25.4;
// The page margin the reports are expected to keep; leftMm subtracts it so that expected positions
// are measured from the printable edge, not the paper edge.
constexpr double MarginMm = 10;

// One word as pdftotext -bbox reports it; page counts from zero in the order the page tags appear.
struct Word {
    int page;
    double x, y; // points from the page's top-left corner
    QString text;
};

// Runs pdftotext and returns its standard output, or an empty string if it cannot start, runs
// longer than 60 seconds or exits with an error. Callers then see no pages and no words, so the
// checks fail rather than crash.
QString pdftotext(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("pdftotext (poppler-utils) failed or is missing: %s", qPrintable(p.errorString()));
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of every page, laid out as printed.
QStringList pages(const QString &pdf)
{
    // pdftotext ends every page with a form feed, so "A\fB\f" splits into "A", "B" and an empty
    // piece, and the empty last piece is dropped. Empty output gives an empty list, so value(0) on
    // it is an empty string.
    QStringList list = pdftotext({QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
    if (!list.isEmpty() && list.last().trimmed().isEmpty())
        list.removeLast();
    return list;
}

// Every word with its place on its page.
QList<Word> words(const QString &pdf)
{
    // The -bbox output is HTML with one word element per word, each carrying its box corners.
    const QString html = pdftotext({QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Matches either the start of a page tag or a word with its xMin and yMin. It relies on xMin
    // coming before yMin inside the tag. The pattern is static, so it is compiled only once.
    static const QRegularExpression item(
        QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    QList<Word> list;
    // Starts at -1 so that the first page tag makes it 0.
    int page = -1;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // A page tag only advances the page count; every other match is a word.
        if (m.captured(0).startsWith(QLatin1String("<page")))
            ++page;
        else
            list.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return list;
}

// The left edge, in millimetres inside the margin, of the first word `text`.
double leftMm(const QList<Word> &list, const QString &text)
{
    // The first matching word wins, so a word that appears twice is located by its first
    // appearance. For example, x = 36.2 points gives 12.77 mm, which is 2.77 mm inside the margin.
    for (const Word &w : list)
        if (w.text == text)
            return w.x / PointsPerMm - MarginMm;
    // -1 is far from every expected position, so a missing word fails the tolerance check.
    return -1;
}

// The line of a page that holds `text`.
QString lineWith(const QString &page, const QString &text)
{
    // Returns the first line that contains the text, or an empty string if none does, so regular
    // expressions checked on the result then fail.
    for (const QString &line : page.split(QLatin1Char('\n')))
        if (line.contains(text))
            return line;
    return QString();
}

// QVERIFY in a void helper returns only from the helper; the failure is still recorded for the
// running test.
void setClubName(const QString &name)
{
    QVERIFY(D1->TMaatschappij->edit());
    D1->TMaatschappij->setValue(QStringLiteral("Naam1"), name);
    QVERIFY(D1->TMaatschappij->post());
}

// Edits whichever TSpeler record is current; janssens relies on this being the fancier that
// addFancier has just added.
void setFancier(const QString &field, const QString &value)
{
    QVERIFY(D1->TSpeler->edit());
    D1->TSpeler->setValue(field, value);
    QVERIFY(D1->TSpeler->post());
}
} // namespace

// Each test gets a fresh TempData database and fresh report objects from init, and they are torn
// down in cleanup.
class TestReports : public QObject {
    Q_OBJECT
    TempData *data = nullptr;
    // Holds the PDFs that the tests write; QTemporaryDir removes it with the object.
    QTemporaryDir out;
    TRepLiefhebbers *list = nullptr;
    TRepLiefhebber *card = nullptr;
    TRepLiefhebberInt *cardInt = nullptr;

    // Maps a short name to a PDF path inside the temporary directory.
    QString pdf(const QString &name) const { return out.filePath(name + QStringLiteral(".pdf")); }

    // JANSSENS with a hen and a cock, national and international.
    int janssens()
    {
        // The true or false ring argument matches the hen mark that nationalCard and
        // internationalCardColour expect: an X on the first ring of each kind and none on the
        // second.
        const int id = addFancier(QStringLiteral("JANSSENS"), QStringLiteral("123456/68"), QStringLiteral("Lier"));
        setFancier(QStringLiteral("Adres"), QStringLiteral("Kerkstraat 1"));
        setFancier(QStringLiteral("Postcode"), QStringLiteral("2500"));
        setFancier(QStringLiteral("Tel1"), QStringLiteral("03-4801234"));
        setFancier(QStringLiteral("Tel2"), QStringLiteral("0475-112233"));
        setFancier(QStringLiteral("Coordx"), QStringLiteral("51.1302"));
        setFancier(QStringLiteral("Coordy"), QStringLiteral("4.5703"));
        setFancier(QStringLiteral("Opmerking"), QStringLiteral("Pays his dues in March"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"), true);
        addRing(D1->TRingen, QStringLiteral("BE-99-7654321"), QStringLiteral("11111111"), false);
        addRing(D1->TRingenInt, QStringLiteral("DV-06543-21-1234"), QStringLiteral("22222222"), true,
                QStringLiteral("BLK"));
        addRing(D1->TRingenInt, QStringLiteral("DV-06543-21-9999"), QStringLiteral("33333333"), false,
                QStringLiteral("RED"));
        return id;
    }

private slots:
    // Checks once that pdftotext runs, so a missing tool gives one clear failure instead of
    // puzzling text mismatches in every test.
    void initTestCase()
    {
        QProcess probe;
        probe.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
        QVERIFY2(probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
                 "pdftotext (poppler-utils, installed by scripts/setup.sh) is needed by these tests");
    }

    void init()
    {
        // English is set before the database opens, so each test starts from English captions
        // whatever the previous test chose.
        setLanguageBase(englishBase);
        data = new TempData;
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        list = new TRepLiefhebbers;
        card = new TRepLiefhebber;
        cardInt = new TRepLiefhebberInt;
        // The global report pointers are aimed at this test's objects, so printFancierCard and the
        // fancier screen use them and their showPreview hooks.
        RepLiefhebber = card;
        RepLiefhebberInt = cardInt;
        setClubName(QStringLiteral("De Zwaluw"));
    }
    void cleanup()
    {
        // The globals are cleared before the objects are deleted, so none points at freed memory
        // between tests.
        RepLiefhebber = nullptr;
        RepLiefhebberInt = nullptr;
        delete list;
        delete card;
        delete cardInt;
        delete data;
        data = nullptr;
    }

    void fancierListCaptions_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions");
        // Each row gives a language base for setLanguageBase, then the title followed by the five
        // column titles, spelled exactly as the report prints them.
        QTest::newRow("English") << 2000
                                 << QStringList{"Oveview Fanciers from club : De Zwaluw", "Licencee", "Name", "Adress",
                                                "city", "Phone"};
        QTest::newRow("Dutch") << 1000
                               << QStringList{"Overzicht liefhebbers van club : De Zwaluw", "Licentie", "Naam",
                                              "Adres", "Gemeente", "Telefoon"};
        QTest::newRow("French") << 3000
                                << QStringList{"Liste des amateurs du club : De Zwaluw", "Licence", "Nom", "Adresse",
                                               "Localité", "Téléphone"};
    }
    // The captions follow the language in use at each printing.
    void fancierListCaptions()
    {
        QFETCH(int, language);
        QFETCH(QStringList, captions);
        janssens();
        // Printing in English first proves that the captions are chosen at each print, not fixed
        // by the first one.
        QCOMPARE(list->exportPdf(pdf("english")), 1);
        setLanguageBase(language);
        QCOMPARE(list->exportPdf(pdf("list")), 1);
        const QString page = pages(pdf("list")).value(0);
        for (const QString &caption : captions)
            QVERIFY2(page.contains(caption), qPrintable(caption + "\n" + page));
        // The five titles on one line, in their columns.
        const QString header = lineWith(page, captions.at(1));
        // Each column title must be found after the previous one on the same line, which proves
        // the left-to-right order. at starts at -1 so the first search begins at position 0.
        int at = -1;
        for (const QString &caption : captions.mid(1)) {
            const int next = int(header.indexOf(caption, at + 1));
            QVERIFY2(next > at, qPrintable(header));
            at = next;
        }
    }

    // A licence of the field's full width stands apart from the name.
    void fancierListLicenceHasItsWidth()
    {
        // Nines and eights make a licence of full width, so the test measures the widest case.
        addFancier(QStringLiteral("PEETERS"), QStringLiteral("888888/88"), QStringLiteral("Mol"));
        QCOMPARE(list->exportPdf(pdf("wide")), 1);
        const QList<Word> placed = words(pdf("wide"));
        // The font is measured on a QPdfWriter so that the metrics use the PDF device's
        // resolution, like the report.
        QFont font(QStringLiteral("Arial")); // as the report prints its fields
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(10);
        QPdfWriter measure(pdf("measure"));
        // Converts device units to millimetres: at 1200 dpi, an advance of 2000 units is 2000 ×
        // 25.4 / 1200 ≈ 42.3 mm.
        const double licenceMm = QFontMetricsF(font, &measure).horizontalAdvance(QStringLiteral("888888/88"))
            * 25.4 / measure.logicalDpiX();
        // The room from the licence's left edge to the name's left edge must hold the licence text
        // plus at least 1 mm of gap.
        const double room = leftMm(placed, QStringLiteral("PEETERS")) - leftMm(placed, QStringLiteral("888888/88"));
        QVERIFY2(room >= licenceMm + 1.0, qPrintable(QStringLiteral("%1 mm for %2 mm").arg(room).arg(licenceMm)));
    }

    // One line per fancier with his five fields at the places of the layout.
    void fancierListFields()
    {
        janssens();
        addFancier(QStringLiteral("AERTS"), QStringLiteral("654321/33"), QStringLiteral("Mol"));
        QCOMPARE(list->exportPdf(pdf("list")), 1);
        const QString page = pages(pdf("list")).value(0);
        const QString line = lineWith(page, QStringLiteral("JANSSENS"));
        // The five fields must appear in this order on one line, separated only by whitespace.
        QVERIFY2(line.contains(QRegularExpression(
                     QStringLiteral(R"(123456/68\s+JANSSENS\s+Kerkstraat 1\s+Lier\s+03-4801234)"))),
                 qPrintable(page));
        // AERTS was added after JANSSENS but must print above him, so the list is not in the order
        // of insertion.
        QVERIFY(page.indexOf(QStringLiteral("AERTS")) < page.indexOf(QStringLiteral("JANSSENS")));

        const QList<Word> placed = words(pdf("list"));
        // Expected left edges in millimetres inside the margin, checked within 0.8 mm. Each column
        // title shares its column's left edge.
        const struct { const char *word; double mm; } columns[] = {
            {"123456/68", 1.1}, {"JANSSENS", 29.2}, {"Kerkstraat", 79.5}, {"Lier", 129.7}, {"03-4801234", 169.3},
            {"Licencee", 1.1},  {"Name", 29.2},     {"Adress", 79.5},     {"city", 129.7}, {"Phone", 169.3}};
        for (const auto &c : columns)
            QVERIFY2(qAbs(leftMm(placed, QLatin1String(c.word)) - c.mm) < 0.8,
                     qPrintable(QStringLiteral("%1 at %2 mm").arg(c.word).arg(leftMm(placed, QLatin1String(c.word)))));
    }

    // 300 fanciers: 28 lines a page, the title and the column titles on
    // every page, every fancier once and in order.
    void longListBreaksAcrossPages()
    {
        // One transaction wraps the 300 inserts.
        Transaction transaction(D1->db());
        for (int i = 0; i < 300; ++i)
            addFancier(QStringLiteral("FANCIER %1").arg(i, 3, 10, QLatin1Char('0')));
        transaction.commit();
        // 300 lines at 28 per page fill 10 pages (280 lines) and leave 20 for an eleventh.
        QCOMPARE(list->exportPdf(pdf("long")), 11);
        const QStringList text = pages(pdf("long"));
        QCOMPARE(text.size(), 11);
        int next = 0;
        for (int p = 0; p < text.size(); ++p) {
            QVERIFY2(text.at(p).contains(QStringLiteral("Oveview Fanciers from club : De Zwaluw")), qPrintable(text.at(p)));
            QVERIFY(text.at(p).contains(QStringLiteral("Licencee")));
            static const QRegularExpression fancier(QStringLiteral(R"(FANCIER (\d\d\d))"));
            int onPage = 0;
            // next runs across all pages, and each fancier found must be the next number, so none
            // is skipped, repeated or out of order.
            for (auto it = fancier.globalMatch(text.at(p)); it.hasNext(); ++onPage)
                QCOMPARE(it.next().captured(1).toInt(), next++);
            // Pages 0 to 9 hold 28 fanciers each, and the last page holds the remaining 20.
            QCOMPARE(onPage, p < 10 ? 28 : 300 - 280);
        }
        QCOMPARE(next, 300);
    }

    // A disk that runs full while the PDF is written: no page count, and
    // the older file of that name stays as it was.
    void pdfOnAFullDiskKeepsTheOlderFile()
    {
        janssens();
        const QString file = pdf("card-on-full-disk");
        {
            // Plants a file of known content where the card will be written.
            QFile older(file);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("older");
        }
        {
            // The limit lasts only for this block, so the check that reads the file back below
            // runs without it.
            FileSizeLimit fullDisk(1000);
            if (!fullDisk.applied())
                QSKIP("the file size limit cannot be set here");
            // With the write cut short, the export must report 0 pages.
            QCOMPARE(card->exportPdf(file), 0);
        }
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The old bytes must still be there, so a failed export leaves the existing file
        // untouched.
        QCOMPARE(kept.readAll(), QByteArray("older"));
    }

    void emptyReportsGiveNoPages()
    {
        // With no fanciers, the list exports 0 pages and creates no file.
        QCOMPARE(list->exportPdf(pdf("empty-list")), 0);
        QVERIFY(!QFile::exists(pdf("empty-list")));
        addFancier(QStringLiteral("WITHOUT RINGS"));
        // A fancier without rings gives 0 pages on both the national and the international card.
        QCOMPARE(card->exportPdf(pdf("empty-card")), 0);
        QCOMPARE(cardInt->exportPdf(pdf("empty-card-int")), 0);
        QVERIFY(!QFile::exists(pdf("empty-card")));
    }

    // The national card: the fancier's record, the ring lines with their
    // number, and an X for the hen only.
    void nationalCard()
    {
        janssens();
        QCOMPARE(card->exportPdf(pdf("card")), 1);
        const QString page = pages(pdf("card")).value(0);
        for (const char *expected : {"Fancier record", "Name", "JANSSENS", "Licencee", "123456/68", "Adress",
                                     "Kerkstraat 1", "Phone", "03-4801234", "0475-112233", "city", "2500", "Lier",
                                     "Coördinat", "51.1302", "4.5703", "Remark:", "Pays his dues in March"})
            QVERIFY2(page.contains(QString::fromUtf8(expected)), expected);
        // The ring header holds the number, national ring, chip and hen columns in this order.
        QVERIFY(lineWith(page, QStringLiteral("FeRing")).contains(QRegularExpression(QStringLiteral(R"(Nr\s+FeRing\s+ELRing\s+Hen)"))));
        const QString hen = lineWith(page, QStringLiteral("BE-98-1234567"));
        const QString cock = lineWith(page, QStringLiteral("BE-99-7654321"));
        // The anchors allow nothing else on the line: number 1, the ring, its code, then the hen's
        // X. The cock's line below must end at its code with no mark.
        QVERIFY2(hen.contains(QRegularExpression(QStringLiteral(R"(^\s*1\s+BE-98-1234567\s+0A1B2C3D\s+X\s*$)"))), qPrintable(hen));
        QVERIFY2(cock.contains(QRegularExpression(QStringLiteral(R"(^\s*2\s+BE-99-7654321\s+11111111\s*$)"))), qPrintable(cock));

        const QList<Word> placed = words(pdf("card"));
        // Expected left edges within 0.8 mm inside the margin. Ring values share their column
        // titles' edges, and the fancier fields sit at their own places in the record above.
        const struct { const char *word; double mm; } columns[] = {
            {"BE-98-1234567", 18.0}, {"0A1B2C3D", 51.9}, {"X", 78.3}, {"FeRing", 18.0}, {"ELRing", 51.9},
            {"Hen", 78.3},           {"Nr", 6.3},        {"JANSSENS", 26.5}, {"123456/68", 119.6}, {"Lier", 48.7}};
        for (const auto &c : columns)
            QVERIFY2(qAbs(leftMm(placed, QLatin1String(c.word)) - c.mm) < 0.8,
                     qPrintable(QStringLiteral("%1 at %2 mm").arg(c.word).arg(leftMm(placed, QLatin1String(c.word)))));
    }

    void internationalCardColour_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("colour");
        // The type is passed to setSoftwareType before the fancier and its rings are made.
        QTest::newRow("type 3") << 3 << true;
        QTest::newRow("type 5") << 5 << true;
        QTest::newRow("type 6: no colour column") << 6 << false;
    }
    // The colour column and its title print except on type 6, where the
    // other columns keep their places.
    void internationalCardColour()
    {
        QFETCH(int, type);
        QFETCH(bool, colour);
        setSoftwareType(type);
        janssens();
        QCOMPARE(cardInt->exportPdf(pdf("int")), 1);
        const QString page = pages(pdf("int")).value(0);
        // The colour title and both colour values print together or not at all.
        QCOMPARE(page.contains(QStringLiteral("Color")), colour);
        QCOMPARE(page.contains(QStringLiteral("BLK")), colour);
        QCOMPARE(page.contains(QStringLiteral("RED")), colour);
        const QString hen = lineWith(page, QStringLiteral("DV-06543-21-1234"));
        QVERIFY2(hen.contains(QRegularExpression(colour ? QStringLiteral(R"(^\s*1\s+DV-06543-21-1234\s+BLK\s+22222222\s+X\s*$)")
                                                        : QStringLiteral(R"(^\s*1\s+DV-06543-21-1234\s+22222222\s+X\s*$)"))),
                 qPrintable(hen));
        // The cock's international line ends at its code, with no X.
        QVERIFY(lineWith(page, QStringLiteral("DV-06543-21-9999")).contains(QRegularExpression(QStringLiteral(R"(33333333\s*$)"))));

        const QList<Word> placed = words(pdf("int"));
        // These positions are the same on every row, so type 6 leaves the colour column empty
        // instead of moving the columns that follow it left.
        QVERIFY(qAbs(leftMm(placed, QStringLiteral("22222222")) - 66.7) < 0.8);
        QVERIFY(qAbs(leftMm(placed, QStringLiteral("X")) - 93.1) < 0.8);
        QVERIFY(qAbs(leftMm(placed, QStringLiteral("ELRing")) - 66.7) < 0.8);
        if (colour) {
            QVERIFY(qAbs(leftMm(placed, QStringLiteral("BLK")) - 51.9) < 0.8);
            QVERIFY(qAbs(leftMm(placed, QStringLiteral("Color")) - 51.9) < 0.8);
        }
    }

    void cardCaptionsInDutch()
    {
        janssens();
        setLanguageBase(1000);
        QCOMPARE(card->exportPdf(pdf("nl")), 1);
        const QString page = pages(pdf("nl")).value(0);
        for (const char *expected : {"Liefhebbergegevens", "Naam", "Licentie", "Adres", "Telefoon", "Gemeente",
                                     "Coördinaten", "Opmerking:", "Bondsring", "Duivin"})
            QVERIFY2(page.contains(QString::fromUtf8(expected)), expected);
        // The English ring caption must be gone, replaced by its Dutch one.
        QVERIFY(!page.contains(QStringLiteral("FeRing")));
    }

    // The printed date is written as the chosen language writes dates.
    void cardDateInTheChosenLanguage_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QLocale>("locale");
        // Language bases paired with the locale whose short date format the card must use.
        QTest::newRow("Hungarian") << 6000 << QLocale(QLocale::Hungarian);
        QTest::newRow("French") << 3000 << QLocale(QLocale::French);
        QTest::newRow("Czech") << 7000 << QLocale(QLocale::Czech);
    }
    void cardDateInTheChosenLanguage()
    {
        QFETCH(int, base);
        QFETCH(QLocale, locale);
        janssens();
        setLanguageBase(base);
        QCOMPARE(card->exportPdf(pdf("date")), 1);
        const QString page = pages(pdf("date")).value(0);
        // The expected date is today's date in that locale's short format.
        const QString today = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
        // Guards the test: if this locale wrote the date as English does, an English date on the
        // card would pass unnoticed.
        QVERIFY(today != QLocale(QLocale::English).toString(QDate::currentDate(), QLocale::ShortFormat));
        QVERIFY2(page.contains(today), qPrintable(today + QLatin1Char('\n') + page));
    }

    // Forty rings: two pages, each with the fancier's record above its rings.
    void longCardRepeatsTheFancier()
    {
        addFancier(QStringLiteral("JANSSENS"));
        Transaction transaction(D1->db());
        // Seven-digit padding gives BE-20-0000001, so no ring number is a prefix of another and
        // each is found exactly.
        for (int i = 1; i <= 40; ++i)
            addRing(D1->TRingen, QStringLiteral("BE-20-%1").arg(i, 7, 10, QLatin1Char('0')));
        transaction.commit();
        // The forty rings need two pages: 34 fit on the first and 6 go on the second.
        QCOMPARE(card->exportPdf(pdf("long-card")), 2);
        const QStringList text = pages(pdf("long-card"));
        QCOMPARE(text.size(), 2);
        // Both pages must repeat the fancier's name and the ring header.
        for (const QString &page : text) {
            QVERIFY(page.contains(QStringLiteral("JANSSENS")));
            QVERIFY(page.contains(QStringLiteral("FeRing")));
        }
        QVERIFY(text.at(0).contains(QStringLiteral("BE-20-0000034")));
        // The break falls after the 34th ring.
        QVERIFY(!text.at(0).contains(QStringLiteral("BE-20-0000035")));
        // The ring numbering continues at 35 on the second page instead of starting again.
        QVERIFY(text.at(1).contains(QRegularExpression(QStringLiteral(R"(35\s+BE-20-0000035)"))));
        QVERIFY(text.at(1).contains(QStringLiteral("BE-20-0000040")));
    }

    void cardPrintHoldsTheCurrentFancierOnly_data()
    {
        // Covers a list with no filter and one already filtered, to check that both are put back
        // as they were.
        QTest::addColumn<bool>("filteredBefore");
        QTest::newRow("no filter before") << false;
        QTest::newRow("another filter before") << true;
    }
    // The print command shows the card while TSpeler holds the current
    // fancier only, and puts the list's filter and position back after.
    void cardPrintHoldsTheCurrentFancierOnly()
    {
        QFETCH(bool, filteredBefore);
        // Type 0 prints the national card; type 5 prints the international one in
        // cardPrintFollowsTheRingMode.
        setSoftwareType(0);
        addFancier(QStringLiteral("AERTS"));
        addRing(D1->TRingen, QStringLiteral("BE-11-0000001"));
        const int id = janssens();
        addFancier(QStringLiteral("WOUTERS"));
        // The earlier filter either is empty or already keeps only JANSSENS, which is why the
        // expected count afterwards is 1 or 3.
        const QString before = filteredBefore ? QStringLiteral("ID = %1").arg(id) : QString();
        D1->TSpeler->setFilter(before);
        // Makes JANSSENS the current fancier, the one the card must print.
        QVERIFY(D1->TSpeler->locate(QStringLiteral("ID"), id));

        int shownFanciers = -1;
        int pagesShown = -1;
        // Replaces the preview dialog. While it runs, it records how many fanciers TSpeler holds
        // and renders the report to a PDF.
        card->showPreview = [&](BandedReport &report) {
            shownFanciers = D1->TSpeler->recordCount();
            pagesShown = report.exportPdf(pdf("preview"));
        };
        printFancierCard();
        QCOMPARE(shownFanciers, 1);
        QCOMPARE(pagesShown, 1);
        const QString page = pages(pdf("preview")).value(0);
        QVERIFY(page.contains(QStringLiteral("JANSSENS")));
        QVERIFY(!page.contains(QStringLiteral("AERTS")));
        // AERTS's ring is missing as well, so the ring lines follow the filtered fancier.
        QVERIFY(!page.contains(QStringLiteral("BE-11-0000001")));

        // Afterwards the filter, the record count and the current fancier must be as they were
        // before the print.
        QCOMPARE(D1->TSpeler->filter(), before);
        QCOMPARE(D1->TSpeler->recordCount(), filteredBefore ? 1 : 3);
        QCOMPARE(D1->TSpeler->id(), id);
    }

    // The fancier screen's print button shows the card of its fancier.
    void fancierScreenPrintButton()
    {
        setSoftwareType(0);
        addFancier(QStringLiteral("AERTS"));
        const int id = janssens();
        TFormSpeler screen;
        // The button is enabled as soon as the screen is built on a current fancier.
        QVERIFY(screen.BitBtn8->isEnabled());
        int shownId = -1, shownFanciers = -1;
        card->showPreview = [&](BandedReport &) {
            shownId = D1->TSpeler->id();
            shownFanciers = D1->TSpeler->recordCount();
        };
        screen.BitBtn8->click();
        QCOMPARE(shownId, id);
        QCOMPARE(shownFanciers, 1);
        // After the print, both fanciers are visible again.
        QCOMPARE(D1->TSpeler->recordCount(), 2);
    }

    // A ring typed just before printing is saved first and on the card.
    void fancierScreenPrintsThePendingRing()
    {
        setSoftwareType(0);
        janssens();
        TFormSpeler screen;
        // Starts a ring row that is left unposted, still being edited, when the button is clicked.
        QVERIFY(D1->TRingen->append());
        D1->TRingen->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-98-1234567"));
        int pagesShown = -1;
        card->showPreview = [&](BandedReport &report) { pagesShown = report.exportPdf(pdf("pending")); };
        screen.BitBtn8->click();
        QCOMPARE(pagesShown, 1);
        // The pending ring has been posted before printing, and it appears on the card.
        QVERIFY(!D1->TRingen->isEditing());
        QVERIFY(pages(pdf("pending")).value(0).contains(QStringLiteral("BE-98-1234567")));
    }

    // The preview shows the pages and offers to save them as a PDF file.
    void previewOffersSaveAsPdf()
    {
        addFancier(QStringLiteral("JANSSENS"));
        int previewPages = -1;
        bool savePdf = false;
        // A zero timer fires once the modal dialog's event loop runs. It reads the dialog's page
        // count and actions, then rejects the dialog so that preview() returns.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (auto *widget = dialog->findChild<QPrintPreviewWidget *>())
                previewPages = widget->pageCount();
            // Looks among the dialog's actions for one labelled Save as PDF.
            for (QAction *action : dialog->findChildren<QAction *>())
                savePdf = savePdf || action->text() == QLatin1String("Save as PDF");
            dialog->reject();
        });
        list->preview();
        QCOMPARE(previewPages, 1);
        QVERIFY(savePdf);
    }

    // International ring mode prints the international card.
    void cardPrintFollowsTheRingMode()
    {
        setSoftwareType(5);
        janssens();
        bool national = false, international = false;
        // Each hook only records that its report was shown.
        card->showPreview = [&](BandedReport &) { national = true; };
        cardInt->showPreview = [&](BandedReport &) { international = true; };
        printFancierCard();
        QVERIFY(!national);
        QVERIFY(international);
    }

    // A fancier edit the database refuses: no card, the message shown once,
    // the filter left alone.
    void cardPrintAfterRefusedSave()
    {
        setSoftwareType(0);
        janssens();
        // The trigger aborts every update of Speler with a disk full error, so posting the fancier
        // must fail.
        QSqlQuery trigger = D1->db().prepare(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Speler BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        D1->db().exec(trigger);
        // Leaves an edit pending, which the print must try to save first.
        QVERIFY(D1->TSpeler->edit());
        D1->TSpeler->setValue(QStringLiteral("Naam"), QStringLiteral("CHANGED"));
        bool shown = false;
        card->showPreview = [&](BandedReport &) { shown = true; };
        bool threw = false;
        try {
            // The StoreError is expected to leave printFancierCard uncaught.
            printFancierCard();
        } catch (const StoreError &) {
            threw = true; // the screen's handler shows it in the standard error box
        }
        // No card is shown, the filter stays empty, and the record stays in edit so the typed
        // change is kept.
        QVERIFY(threw);
        QVERIFY(!shown);
        QCOMPARE(D1->TSpeler->filter(), QString());
        QVERIFY(D1->TSpeler->isEditing());
    }
};

// QTEST_MAIN builds a QApplication, which the screen and preview tests need for their widgets.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
