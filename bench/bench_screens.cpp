// How the screens feel with a large club, offscreen: opens the fancier list
// of a club of 2,000 fanciers and the fancier screen of a fancier with 701
// rings (300,000 rings in the club), types a search text letter by letter,
// moves through the lists, and prints how long each step takes until it is
// painted.
#include "app/Forms.h"
#include "base/Strings.h"
#include "club/Speler.h"
#include "data/Data1.h"
#include "data/Database.h"
#include "data/RecordRules.h"
#include "rings/Spelerdetail.h"
#include "ui/DBGrid3D.h"
#include "BenchClub.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>

namespace {
// Fancier 1 gets RingsOfTheBigOne rings instead of RingsEach, so the club holds 1,999 × 150 + 701
// = 300,551 rings.
constexpr int Fanciers = 2000;
constexpr int RingsEach = 150;
constexpr int RingsOfTheBigOne = 701;

// Writes the club straight through SQL in one transaction, not through the cursors; this TD1 is
// local and goes out of scope on return, before the forms open the data themselves.
void fillClub(const QString &folder)
{
    TD1 fresh;
    fresh.open(folder); // a fresh installation with one club (ID 1)
    Database &db = fresh.db();
    Transaction t(db);
    QSqlQuery fancier = db.prepare(QStringLiteral(
        "INSERT INTO Speler (MaatschappijID, Licentie, Naam, Adres, Gemeente) VALUES (1, ?, ?, ?, ?)"));
    QSqlQuery ring = BenchClub::prepareRingInsert(db);
    // The surnames cycle by f % 8, so MERTENS goes to fancier 4, 12, 20, ..., 100, and the search
    // text MERTENS 1 matches names such as MERTENS 100 and MERTENS 1004, while fancier 1 is
    // JANSSENS 1.
    const QStringList names{"PEETERS", "JANSSENS", "MAES", "JACOBS", "MERTENS", "WILLEMS", "CLAES", "GOOSSENS"};
    for (int f = 1; f <= Fanciers; ++f) {
        // Licences run from 100001 to 102000, so each one is six digits long and unique.
        fancier.addBindValue(QStringLiteral("%1").arg(100000 + f));
        fancier.addBindValue(QStringLiteral("%1 %2").arg(names.at(f % names.size())).arg(f));
        fancier.addBindValue(QStringLiteral("KERKSTRAAT %1").arg(f % 200));
        fancier.addBindValue(QStringLiteral("GEMEENTE %1").arg(f % 40));
        db.exec(fancier);
        const qint64 id = fancier.lastInsertId().toLongLong();
        const int rings = f == 1 ? RingsOfTheBigOne : RingsEach;
        BenchClub::addRings(db, ring, id, rings);
    }
    t.commit();
}

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Until the screen is painted: the pending events handled, among them the
// update requests that paint what changed (all of a window just shown).
void settle(QWidget *)
{
    // Posted events are delivered first, so the update requests they raise are handled by the
    // processEvents call that follows, and the time includes painting.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

void printOne(const char *what, double ms, const char *target)
{
    std::printf("%-48s %9.2f ms   (target %s)\n", what, ms, target);
}

void printSeries(const char *what, QList<double> ms, const char *target)
{
    // The times arrive by value and only this copy is sorted; the median is the element at size /
    // 2, the upper middle for an even count, e.g. index 50 of 100 row moves.
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s median %6.2f  worst %6.2f ms over %lld   (target %s)\n", what, ms.at(ms.size() / 2), ms.last(),
                qlonglong(ms.size()), target);
}

// Each step is timed from just before its input until settle has handled the resulting events, so
// every entry covers both the work and the repaint.
template <typename Step>
QList<double> timeEach(int count, QWidget *painted, Step step)
{
    QList<double> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        step(i);
        settle(painted);
        times << msSince(t);
    }
    return times;
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    // The offscreen platform lets the forms show and paint without a display; the configuration
    // and the data both point into the temporary folder before QApplication is created.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("LOFTMATE_DATA", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    storeLanguage(englishBase);
    setLanguageBase(englishBase);

    std::printf("Building a club of %d fanciers, one with %d rings, %d rings in all...\n", Fanciers, RingsOfTheBigOne,
                (Fanciers - 1) * RingsEach + RingsOfTheBigOne);
    QElapsedTimer build;
    build.start();
    // The club is built in the same folder that LOFTMATE_DATA names for the forms created next.
    fillClub(qEnvironmentVariable("LOFTMATE_DATA"));
    std::printf("(built in %.1f s)\n\n", msSince(build) / 1000);

    // A true result from createForms ends the run with exit code 1.
    if (createForms())
        return 1;
    FormMain->show();
    settle(FormMain);

    // The fancier list.
    QElapsedTimer t;
    t.start();
    FormSpelers->show();
    settle(FormSpelers);
    printOne("open the fancier list (2,000 fanciers)", msSince(t), "< 50 ms");

    const QString search = QStringLiteral("MERTENS 1");
    FormSpelers->EditNaam->setFocus();
    QApplication::processEvents();
    // One timing per typed character: nine key clicks for the nine characters of MERTENS 1.
    const auto keys = timeEach(int(search.size()), FormSpelers, [&](int i) {
        QTest::keyClick(FormSpelers->EditNaam, search.at(i).toLatin1());
    });
    printSeries("type a name in the search field, per letter", keys, "< 16 ms");
    // Prints the Naam of the fancier that the incremental search left current in TSpeler.
    std::printf("%-48s %s\n", "  (the search found)", qPrintable(D1->TSpeler->text(QStringLiteral("Naam"))));

    FormSpelers->DBGrid1->setFocus();
    const auto listMoves = timeEach(100, FormSpelers, [&](int) { QTest::keyClick(FormSpelers->DBGrid1, Qt::Key_Down); });
    printSeries("move down the fancier list, per row", listMoves, "< 16 ms");
    const auto pages = timeEach(20, FormSpelers, [&](int) { QTest::keyClick(FormSpelers->DBGrid1, Qt::Key_PageDown); });
    printSeries("page down the fancier list, per page", pages, "< 16 ms");
    FormSpelers->hide();

    // The fancier screen of the fancier with 701 rings.
    D1->TSpeler->locate(QStringLiteral("ID"), 1);
    // TSpeler was moved to ID 1, the fancier with 701 rings, so the screen opens on the largest
    // ring list.
    t.restart();
    FormSpeler->show();
    settle(FormSpeler);
    printOne("open the fancier screen (701 rings)", msSince(t), "< 50 ms");

    // The screen decides which of its two ring grids is visible; the benchmark drives whichever
    // one is shown.
    TDB3DGrid *rings = FormSpeler->DB3DGrid1->isVisible() ? FormSpeler->DB3DGrid1 : FormSpeler->DB3DGrid2;
    rings->setFocus();
    const auto ringMoves = timeEach(100, FormSpeler, [&](int) { QTest::keyClick(rings, Qt::Key_Down); });
    printSeries("move down the ring list, per row", ringMoves, "< 16 ms");
    const auto ringPages = timeEach(20, FormSpeler, [&](int) { QTest::keyClick(rings, Qt::Key_PageDown); });
    printSeries("page down the ring list, per page", ringPages, "< 16 ms");
    FormSpeler->hide();

    // A second opening of the same screen, after it was shown and hidden once, is timed on its
    // own.
    t.restart();
    FormSpeler->show();
    settle(FormSpeler);
    printOne("open the fancier screen again", msSince(t), "< 50 ms");
    FormSpeler->hide();

    // The forms are destroyed while the QApplication still exists.
    destroyForms();
    return 0;
}
