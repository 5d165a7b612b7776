// The race-badge screen and the race list screen: their captions, the
// buttons bound to the list actions, what closing saves, and the race list
// sent from its screen.
#include "RaceFixtures.h"
#include "common/ScriptedMessages.h"
#include "link/ScriptedPort.h"
#include "base/Strings.h"
#include "data/CursorModel.h"
#include "link/Communicatie.h"
#include "races/Vluchten.h"
#include "races/Vluchtennl.h"
#include "ui/DBGrid.h"
#include "ui/DBGrid3D.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

using namespace RaceFixtures;

namespace {
// Builds a device answer: the three bytes 0x1B 0x42 0x00, then the data, then the byte sum8 gives
// over all of that.
QByteArray reply(const QByteArray &data)
{
    QByteArray r = bytes({0x1B, 0x42, 0x00}) + data;
    return r + char(sum8(r));
}

// A double click as the mouse makes it: press, release, press again, release.
void doubleClick(QAbstractItemView *grid, int row, int column)
{
    // Mouse events go to the viewport, where item views take them, at the centre of the cell's
    // visual rectangle.
    QWidget *v = grid->viewport();
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mousePress(v, Qt::LeftButton, {}, at);
    QTest::mouseRelease(v, Qt::LeftButton, {}, at);
    QTest::mouseDClick(v, Qt::LeftButton, {}, at);
    QTest::mouseRelease(v, Qt::LeftButton, {}, at);
}

// Collects the horizontal header text of every column in column order, so a grid's captions
// compare as one list.
QStringList titles(QAbstractItemView *grid)
{
    QStringList all;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        all << grid->model()->headerData(c, Qt::Horizontal).toString();
    return all;
}
} // namespace

// Each test gets fresh data, a scripted port installed on the shared serial link with software
// type 0, and both race screens as new globals.
class TestRaceScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TempData> data;
    // Not owned here: the port passes to serialLink() in init, and this pointer only lets tests
    // queue answers and read written bytes.
    ScriptedPort *port = nullptr;
    // Recreated in each init and kept for the whole test, so a dialogue waiting for a key is left
    // by Escape.
    std::unique_ptr<SimulatedEscape> escape;

    // The two cursors behind the badge screen's grids, as the tests below use them: TVlucht1 under
    // DBGrid1, TVlucht2 under DBGrid2.
    Cursor &pc() { return *D1->TVlucht1; }
    Cursor &velmar() { return *D1->TVlucht2; }

private slots:
    void init()
    {
        data = std::make_unique<TempData>();
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        setSoftwareType(0);
        // The port's address is taken before ownership moves into the link.
        auto p = std::make_unique<ScriptedPort>();
        port = p.get();
        serialLink().setPort(std::move(p));
        serialLink().settings = [] { return LinkSettings{0, 0}; };
        escape = std::make_unique<SimulatedEscape>(1);
        FormVluchten = new TFormVluchten;
        FormVluchtenNL = new TFormVluchtenNL;
    }
    void cleanup()
    {
        // The forms go first, then the escape helper, then the data, the reverse of init's order.
        delete FormVluchtenNL;
        delete FormVluchten;
        FormVluchtenNL = nullptr;
        FormVluchten = nullptr;
        escape.reset();
        data.reset();
    }

    // ---- the race-badge screen ---------------------------------------------

    void badgeScreenTexts()
    {
        TFormVluchten &f = *FormVluchten;
        f.show();
        QCOMPARE(f.windowTitle(), LangString(160));
        QCOMPARE(f.Label1->text(), LangString(161));
        QCOMPARE(f.Label2->text(), LangString(162));
        const QStringList columns{LangString(163), LangString(164), LangString(165)};
        QCOMPARE(titles(f.DBGrid1), columns);
        QCOMPARE(titles(f.DBGrid2), columns);
        QCOMPARE(f.BitBtn4->text(), LangString(166));
        QCOMPARE(f.BitBtn5->text(), LangString(168));
        QCOMPARE(f.BitBtn6->text(), LangString(167));
        QCOMPARE(f.BitBtn2->text(), LangString(168));
        QCOMPARE(f.SpeedButton8->text(), LangString(66));
        QCOMPARE(f.SpeedButton7->text(), LangString(65));
        QVERIFY(f.BitBtn3->isHidden());
        // Only the name is typed in the grid.
        auto *model = static_cast<CursorModel *>(f.DBGrid1->model());
        // Column 0 must be read-only and column 2 editable; row 1 of the model must show the same
        // name as the cursor's record at row 1.
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
        QCOMPARE(model->data(model->index(1, 2)).toString(), pc().valueAt(1, QStringLiteral("VluchtNaam")).toString());
        QCoreApplication::processEvents(); // the layout takes the texts set on showing
        // The screenshot goes to the working directory for inspection; nothing compares it.
        f.grab().save(QStringLiteral("vluchten.png"));
        f.reject();
    }

    void arrowsCopyBetweenTheLists()
    {
        TFormVluchten &f = *FormVluchten;
        f.show();
        QVERIFY(pc().locate(QStringLiteral("ID"), 2));
        const QString second = pc().text(QStringLiteral("VluchtNaam"));
        // After SpeedButton2 and a double click on row 1 of DBGrid1, where race 2 stands, the
        // second cursor holds two races and stands on one named like race 2.
        f.SpeedButton2->click();
        QCoreApplication::processEvents();
        doubleClick(f.DBGrid1, 1, 2);
        QCOMPARE(velmar().recordCount(), 2);
        QCOMPARE(velmar().text(QStringLiteral("VluchtNaam")), second);
        QVERIFY(!f.DBGrid1->isEditorShown()); // a double click copies, it does not edit
        QCOMPARE(pc().state(), Cursor::State::Browse);
        // SpeedButton1 adds every race of the first list to the second: its count becomes 2 plus
        // the first list's count. The first cursor stays on ID 2.
        f.SpeedButton1->click();
        QCOMPARE(velmar().recordCount(), 2 + pc().recordCount());
        QCOMPARE(pc().id(), 2);
        const int pcCount = pc().recordCount();
        // SpeedButton3 adds one race the other way and a double click on row 0 of DBGrid2 one
        // more. After SpeedButton4 both tables hold the same stored races.
        f.SpeedButton3->click();
        QCOMPARE(pc().recordCount(), pcCount + 1);
        doubleClick(f.DBGrid2, 0, 2);
        QCOMPARE(pc().recordCount(), pcCount + 2);
        f.SpeedButton4->click();
        QCOMPARE(storedRaces("Vlucht1"), storedRaces("Vlucht2"));
        f.accept();
    }

    void deleteButtons()
    {
        TFormVluchten &f = *FormVluchten;
        f.show();
        pc().first();
        ScriptedMessages shown;
        // With the first race current, BitBtn5 shows LangString(169) and deletes nothing; a race
        // added by hand is then deleted by the same button.
        f.BitBtn5->click();
        QCOMPARE(shown.texts(), QStringList{LangString(169)});
        const int own = addRace(pc(), QStringLiteral("OWN"), QStringLiteral("OWN RACE"));
        f.BitBtn5->click();
        QVERIFY(!storedIds("Vlucht1").contains(own));
        addRace(velmar(), QStringLiteral("V"), QStringLiteral("V"));
        // BitBtn2 empties the second table, which held one race here.
        f.BitBtn2->click();
        QVERIFY(storedRaces("Vlucht2").isEmpty());
        f.reject();
    }

    void insertedRaceIsSavedOnClosing()
    {
        TFormVluchten &f = *FormVluchten;
        f.show();
        f.BitBtn4->click();
        QCOMPARE(pc().state(), Cursor::State::Insert);
        pc().setValue(QStringLiteral("VluchtNaam"), QStringLiteral("my race"));
        // BitBtn1 closes the screen, and the race still in insert state is saved; its name comes
        // back upper-cased.
        f.BitBtn1->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(storedRaces("Vlucht1").last(), QStringLiteral("|MY RACE|"));
    }

    void badgeReadIsSavedOnClosing()
    {
        TFormVluchten &f = *FormVluchten;
        f.show();
        QVERIFY(pc().locate(QStringLiteral("ID"), 3));
        // Two answers are queued: the first with four data bytes, the second with the badge that
        // the reading writes into race 3.
        port->incoming = reply("0123") + reply("AB12CD34");
        RecordingAntenna window;
        ScriptedMessages shown;
        f.BitBtn6->click();
        // The antenna window must open once during the read.
        QCOMPARE(window.shows, 1);
        QCOMPARE(pc().text(QStringLiteral("Badge")), QStringLiteral("AB12CD34"));
        f.reject(); // closing by Escape saves it too
        QVERIFY(!f.isVisible());
        QSqlQuery q(D1->db().sql());
        QVERIFY(q.exec(QStringLiteral("SELECT Badge FROM Vlucht1 WHERE ID = 3")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("AB12CD34"));
    }

    // A race the store will not take keeps the screen open with it.
    void refusedSaveKeepsTheScreenOpen()
    {
        TFormVluchten &f = *FormVluchten;
        f.show();
        // With inserts refused, BitBtn1's save fails. One error is shown, the form stays visible,
        // and the cursor keeps the unsaved name, upper-cased.
        refuseInserts(QStringLiteral("Vlucht1"));
        f.BitBtn4->click();
        pc().setValue(QStringLiteral("VluchtNaam"), QStringLiteral("lost?"));
        ScriptedMessages shown;
        f.BitBtn1->click();
        QVERIFY(f.isVisible());
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().kind, ScriptedMessages::Shown::Error);
        QVERIFY(pc().isEditing());
        QCOMPARE(pc().text(QStringLiteral("VluchtNaam")), QStringLiteral("LOST?"));
        pc().cancel();
        f.reject();
    }

    void sendAndReceiveButtons()
    {
        TFormVluchten &f = *FormVluchten;
        f.show();
        addRace(velmar(), QStringLiteral("B1"), QStringLiteral("ONE"));
        // An answer with an empty data part. 0x5D is 0x1B + 0x42 + 0x00, that is 27 + 66 + 0 = 93.
        port->incoming = bytes({0x1B, 0x42, 0x00, 0x5D});
        ScriptedMessages shown;
        f.SpeedButton8->click();
        QCOMPARE(shown.texts(), QStringList{LangString(77)});
        // The receive answer carries a 1, an eight-byte badge and a name padded with zero bytes to
        // 12; afterwards the table holds only that race.
        port->incoming = reply(QByteArray(1, 1) + QByteArray("NEWBADGE") + QByteArray("NEW").leftJustified(12, '\0'));
        f.SpeedButton7->click();
        QCOMPARE(shown.texts(), (QStringList{LangString(77), LangString(78)}));
        QCOMPARE(storedRaces("Vlucht2"), QStringList{"NEWBADGE|NEW|"});
        f.reject();
    }

    // After a duplicate the Velmar grid stands on the second race of the pair.
    void gridShowsTheSecondOfADuplicatePair()
    {
        TFormVluchten &f = *FormVluchten;
        f.show();
        // Races one and three share their first eight badge characters. Sending is refused with
        // LangString(175) before the port opens, and the grid moves to row 2, the second of the
        // pair.
        addRace(velmar(), QStringLiteral("12345678X"), QStringLiteral("ONE"));
        addRace(velmar(), QStringLiteral("OTHER"), QStringLiteral("TWO"));
        addRace(velmar(), QStringLiteral("12345678Y"), QStringLiteral("THREE"));
        velmar().first();
        QCoreApplication::processEvents();
        ScriptedMessages shown;
        f.SpeedButton8->click();
        QCOMPARE(shown.texts(), QStringList{LangString(175)});
        QCOMPARE(f.DBGrid2->currentIndex().row(), 2);
        QVERIFY(port->openedNames.isEmpty());
        f.reject();
    }

    // ---- the race list screen ------------------------------------------------

    void raceListTexts()
    {
        TFormVluchtenNL &f = *FormVluchtenNL;
        f.show();
        QCOMPARE(f.windowTitle(), LangString(178));
        QCOMPARE(titles(f.DB3DGrid1), (QStringList{LangString(179), LangString(180), LangString(181)}));
        QCOMPARE(f.SpeedButton8->text(), LangString(176));
        QVERIFY(f.SpeedButton7->isHidden());
        QVERIFY(f.BitBtn3->isHidden());
        // The grid shows the fixture's 96 races, with column 2 as a boolean column.
        QCOMPARE(f.DB3DGrid1->model()->rowCount(), 96);
        QVERIFY(f.DB3DGrid1->isBooleanColumn(2));
        QCoreApplication::processEvents();
        f.grab().save(QStringLiteral("vluchtennl.png"));
        f.reject();
    }

    void inUseIsToggledInTheGrid()
    {
        TFormVluchtenNL &f = *FormVluchtenNL;
        f.show();
        D1->TVluchten->first();
        f.DB3DGrid1->setFocus();
        // Return on the in-use cell of race 1 toggles its flag; BitBtn1 must then write it to the
        // database.
        f.DB3DGrid1->setCurrentIndex(f.DB3DGrid1->model()->index(0, 2));
        QTest::keyClick(f.DB3DGrid1, Qt::Key_Return);
        QVERIFY(D1->TVluchten->boolean(QStringLiteral("InGebruik")));
        f.BitBtn1->click();
        QVERIFY(!f.isVisible());
        QSqlQuery q(D1->db().sql());
        QVERIFY(q.exec(QStringLiteral("SELECT InGebruik FROM Vluchten WHERE ID = 1")) && q.next());
        QVERIFY(q.value(0).toBool());
    }

    void raceListSent()
    {
        // Type and link settings switch to 1 for this test only, since init sets 0.
        setSoftwareType(1);
        serialLink().settings = [] { return LinkSettings{1, 0}; };
        TFormVluchtenNL &f = *FormVluchtenNL;
        f.show();
        port->incoming = QByteArrayLiteral("O") + "O" + char(0x4F);
        ScriptedMessages shown;
        f.SpeedButton8->click();
        QCOMPARE(shown.texts(), QStringList{LangString(77)});
        // Only the start of the written bytes is checked here; the transfer tests compare the
        // frame byte for byte.
        QVERIFY(port->written.startsWith("KWRTKWRV"));
        f.reject();
    }

    void raceListOfWrongLength_data()
    {
        QTest::addColumn<QString>("statement");
        // One race fewer and one more are refused alike: LangString(152), and the port is never
        // opened.
        QTest::addRow("95 races") << "DELETE FROM Vluchten WHERE ID = 96";
        QTest::addRow("97 races") << "INSERT INTO Vluchten (ID, Naam, InGebruik) VALUES (97, 'EXTRA', 1)";
    }
    void raceListOfWrongLength()
    {
        QFETCH(QString, statement);
        QSqlQuery q(D1->db().sql());
        QVERIFY(q.exec(statement));
        D1->TVluchten->refresh();
        serialLink().settings = [] { return LinkSettings{1, 0}; };
        TFormVluchtenNL &f = *FormVluchtenNL;
        f.show();
        ScriptedMessages shown;
        f.SpeedButton8->click();
        QCOMPARE(shown.texts(), QStringList{LangString(152)});
        QVERIFY(port->openedNames.isEmpty());
        f.reject();
    }

    void fromDeviceDoesNothing()
    {
        TFormVluchtenNL &f = *FormVluchtenNL;
        ScriptedMessages shown;
        // The slot is called directly, without showing the form, because its button is hidden on
        // this screen.
        f.SpeedButton7Click();
        QVERIFY(shown.texts().isEmpty());
        QVERIFY(port->openedNames.isEmpty());
    }
};

QTEST_MAIN(TestRaceScreens)
#include "tst_race_screens.moc"
