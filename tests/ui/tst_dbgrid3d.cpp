#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "rings/RingFixtures.h"
#include "ui/DBGrid3D.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <memory>

using namespace fixtures;

namespace {
// Two rows of a text column and a boolean column.
QStandardItemModel *makeModel(QObject *parent)
{
    auto *m = new QStandardItemModel(2, 2, parent);
    m->setData(m->index(0, 0), QStringLiteral("BE-98-1234567"));
    m->setData(m->index(1, 0), QStringLiteral("BE-98-7654321"));
    m->setData(m->index(0, 1), false);
    m->setData(m->index(1, 1), true);
    return m;
}

void click(TDB3DGrid &grid, const QModelIndex &index)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
}

QColor pixelAt(TDB3DGrid &grid, const QModelIndex &index)
{
    const QImage image = grid.viewport()->grab().toImage();
    return image.pixelColor(grid.visualRect(index).center());
}

// A fancier with three rings, shown in a 3D grid of ring number and sex.
struct RingGrid {
    TempData data;
    std::unique_ptr<CursorModel> model;
    std::unique_ptr<TDB3DGrid> grid;

    bool open()
    {
        if (data.open() != TD1::OpenResult::Ready)
            return false;
        setSoftwareType(0);
        addFancier(QStringLiteral("JANSSENS"));
        for (const char *ring : {"BE-97-0000001", "BE-98-0000002", "BE-99-0000003"})
            addRing(D1->TRingen, QLatin1String(ring));
        model = std::make_unique<CursorModel>(D1->TRingen);
        model->setColumns({{QStringLiteral("DBRing"), QString(), false},
                           {QStringLiteral("Geslacht"), QString(), false}});
        grid = std::make_unique<TDB3DGrid>();
        grid->setModel(model.get());
        grid->resize(400, 300);
        grid->show();
        return QTest::qWaitForWindowExposed(grid.get()) && D1->TRingen->recordCount() == 3;
    }
};
} // namespace

class TestDBGrid3D : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        TDB3DGrid grid;
        QVERIFY(grid.Grid3D());
        QVERIFY(grid.BoolAsCheck());
        QVERIFY(grid.property("Grid3D").toBool());
        QVERIFY(grid.property("BoolAsCheck").toBool());
        QCOMPARE(grid.palette().color(QPalette::Base), grid.palette().color(QPalette::Button));
    }

    // With Grid3D off BoolAsCheck stays false whatever is assigned; switching
    // Grid3D on again switches BoolAsCheck on with it.
    void propertyRules()
    {
        TDB3DGrid grid;
        grid.SetGrid3D(false);
        QVERIFY(!grid.BoolAsCheck());
        grid.SetBoolAsCheck(true);
        QVERIFY(!grid.BoolAsCheck());
        grid.setProperty("BoolAsCheck", true);
        QVERIFY(!grid.BoolAsCheck());
        grid.SetGrid3D(true);
        QVERIFY(grid.BoolAsCheck());
        grid.SetBoolAsCheck(false);
        QVERIFY(grid.Grid3D());
        QVERIFY(!grid.BoolAsCheck());
        grid.SetGrid3D(true); // unchanged: BoolAsCheck keeps its value
        QVERIFY(!grid.BoolAsCheck());
    }

    void isCheckCell_data()
    {
        QTest::addColumn<bool>("grid3d");
        QTest::addColumn<bool>("boolAsCheck");
        QTest::addColumn<bool>("colLines");
        QTest::addColumn<bool>("rowLines");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("check");
        QTest::newRow("boolean column") << true << true << true << true << 1 << true;
        QTest::newRow("text column") << true << true << true << true << 0 << false;
        QTest::newRow("BoolAsCheck off") << true << false << true << true << 1 << false;
        QTest::newRow("Grid3D off") << false << true << true << true << 1 << false;
        QTest::newRow("no column lines") << true << true << false << true << 1 << false;
        QTest::newRow("no row lines") << true << true << true << false << 1 << false;
    }
    void isCheckCell()
    {
        QFETCH(bool, grid3d);
        QFETCH(bool, boolAsCheck);
        QFETCH(bool, colLines);
        QFETCH(bool, rowLines);
        QFETCH(int, column);
        QFETCH(bool, check);
        TDB3DGrid grid;
        grid.setModel(makeModel(&grid));
        grid.SetGrid3D(grid3d);
        grid.SetBoolAsCheck(boolAsCheck);
        grid.setColLines(colLines);
        grid.setRowLines(rowLines);
        grid.setCurrentIndex(grid.model()->index(0, column));
        QCOMPARE(grid.IsCheckCell(), check);
    }

    // A first click on a check cell makes it current; the next one toggles it.
    void clickToggles()
    {
        TDB3DGrid grid;
        auto *m = makeModel(&grid);
        grid.setModel(m);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QModelIndex cell = m->index(0, 1);
        grid.setCurrentIndex(m->index(0, 0));
        click(grid, cell);
        QCOMPARE(grid.currentIndex(), cell);
        QCOMPARE(cell.data().toBool(), false);
        click(grid, cell);
        QCOMPARE(cell.data().toBool(), true);
        click(grid, cell);
        QCOMPARE(cell.data().toBool(), false);
        QVERIFY(!grid.isEditorShown()); // no text editor
    }

    void clickDoesNothingWithoutLines()
    {
        TDB3DGrid grid;
        auto *m = makeModel(&grid);
        grid.setModel(m);
        grid.setRowLines(false);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QModelIndex cell = m->index(1, 1);
        grid.setCurrentIndex(cell);
        click(grid, cell);
        QCOMPARE(cell.data().toBool(), true);
    }

    void readOnlyKeepsItsChecks()
    {
        TDB3DGrid grid;
        auto *m = makeModel(&grid);
        m->item(1, 1)->setEditable(false);
        grid.setModel(m);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(m->index(1, 1));
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(m->index(1, 1).data().toBool(), true);
        grid.setReadOnly(true);
        grid.setCurrentIndex(m->index(0, 1));
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(m->index(0, 1).data().toBool(), false);
    }

    // Enter toggles unless the grid keeps its cell editor open.
    void enterToggles_data()
    {
        QTest::addColumn<bool>("alwaysShowEditor");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("after");
        QTest::newRow("Return") << false << int(Qt::Key_Return) << false;
        QTest::newRow("Enter of the keypad") << false << int(Qt::Key_Enter) << false;
        QTest::newRow("editor always shown") << true << int(Qt::Key_Return) << true;
        // Space toggles a check cell as it does a check box, editor or not.
        QTest::newRow("space") << false << int(Qt::Key_Space) << false;
        QTest::newRow("space, editor always shown") << true << int(Qt::Key_Space) << false;
    }
    void enterToggles()
    {
        QFETCH(bool, alwaysShowEditor);
        QFETCH(int, key);
        QFETCH(bool, after);
        TDB3DGrid grid;
        auto *m = makeModel(&grid);
        grid.setModel(m);
        grid.setAlwaysShowEditor(alwaysShowEditor);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QModelIndex cell = m->index(1, 1);
        grid.setCurrentIndex(cell);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key(key));
        QCOMPARE(cell.data().toBool(), after);
    }

    // A click on the current text cell opens its editor a moment later; when
    // the current cell has become a check cell meanwhile, nothing opens and
    // nothing is warned about.
    void delayedEditorOpensOnlyTheClickedCell()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^edit: ")));
        TDB3DGrid grid;
        auto *m = makeModel(&grid);
        grid.setModel(m);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QModelIndex text = m->index(0, 0);
        grid.setCurrentIndex(text);
        click(grid, text);
        grid.setCurrentIndex(m->index(0, 1));
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QVERIFY(!grid.isEditorShown());
        // Left alone, the clicked cell does open.
        grid.setCurrentIndex(text);
        click(grid, text);
        QTRY_VERIFY(grid.isEditorShown());
    }

    // A ring number of the international table's full 22 characters is seen
    // whole, though the screen gave its column less; titles fit as well.
    void wholeInternationalRing()
    {
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        setSoftwareType(5);
        if (!D1->TRingenInt->isOpen())
            D1->TRingenInt->open();
        addFancier(QStringLiteral("JANSSENS"));
        const QString ring = QStringLiteral("NL-2024-1234567-ABCDEF");
        QCOMPARE(ring.size(), 22);
        addRing(D1->TRingenInt, ring);
        CursorModel model(D1->TRingenInt);
        model.setColumns({{QStringLiteral("DBRing"), QStringLiteral("Bague f\u00e9d\u00e9rale"), false},
                          {QStringLiteral("Geslacht"), QStringLiteral("Femelle"), false}});
        TDB3DGrid grid;
        grid.setModel(&model);
        grid.setColumnWidth(0, 100);
        grid.setColumnWidth(1, 20);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCoreApplication::processEvents();
        QVERIFY(grid.columnWidth(0) >= grid.fontMetrics().horizontalAdvance(ring) + 4);
        for (int c = 0; c < 2; ++c)
            QVERIFY(grid.columnWidth(c) >= grid.horizontalHeader()->sectionSizeHint(c));
    }

    // A boolean cell never shows the text editor; a text cell does.
    void noEditorOnBooleanCell()
    {
        TDB3DGrid grid;
        auto *m = makeModel(&grid);
        grid.setModel(m);
        grid.setAlwaysShowEditor(true);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(m->index(0, 1));
        QVERIFY(!grid.isEditorShown());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(m->index(0, 1)).center());
        QVERIFY(!grid.isEditorShown());
        grid.setCurrentIndex(m->index(0, 0));
        QVERIFY(grid.isEditorShown());
        // With BoolAsCheck off a boolean cell is edited like any other.
        grid.SetBoolAsCheck(false);
        grid.setCurrentIndex(m->index(1, 1));
        QVERIFY(grid.isEditorShown());
    }

    // The check box: a cross through the middle of a true cell, the window
    // colour in the middle of a false one.
    void drawsCheckBoxes()
    {
        TDB3DGrid grid;
        auto *m = makeModel(&grid);
        grid.setModel(m);
        grid.setColumnWidth(1, 40);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(m->index(0, 0));
        QCOMPARE(pixelAt(grid, m->index(1, 1)).rgb(), QColor(Qt::black).rgb());
        QCOMPARE(pixelAt(grid, m->index(0, 1)).rgb(), QGuiApplication::palette().color(QPalette::Base).rgb());
        // Raised edges: the highlight colour on the top line, shadow on the bottom line.
        const QImage image = grid.viewport()->grab().toImage();
        const QRect r = grid.visualRect(m->index(1, 0));
        QCOMPARE(image.pixelColor(r.center().x(), r.top()).rgb(), grid.palette().color(QPalette::Light).rgb());
        QCOMPARE(image.pixelColor(r.center().x(), r.bottom()).rgb(), grid.palette().color(QPalette::Dark).rgb());
    }

    // Over a cursor: Enter on a browsing record puts it in edit state with
    // the value inverted; the grid follows the cursor and the cursor the grid.
    void followsItsCursor()
    {
        RingGrid rg;
        QVERIFY(rg.open());
        CursorModel &model = *rg.model;
        TDB3DGrid &grid = *rg.grid;

        D1->TRingen->moveTo(2);
        QCOMPARE(grid.currentIndex().row(), 2);
        D1->TRingen->first();
        QCOMPARE(grid.currentIndex().row(), 0);

        click(grid, model.index(1, 0));
        QCOMPARE(D1->TRingen->currentRow(), 1);
        QCOMPARE(D1->TRingen->text(QStringLiteral("DBRing")), QStringLiteral("BE-98-0000002"));

        // Enter on the boolean cell of a browsing record.
        grid.setCurrentIndex(model.index(1, 1));
        grid.setFocus();
        QCOMPARE(D1->TRingen->state(), Cursor::State::Browse);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(D1->TRingen->state(), Cursor::State::Edit);
        QCOMPARE(D1->TRingen->boolean(QStringLiteral("Geslacht")), true);

        // Leaving the row posts the pending edit.
        click(grid, model.index(0, 0));
        QCOMPARE(D1->TRingen->state(), Cursor::State::Browse);
        QCOMPARE(D1->TRingen->currentRow(), 0);
        QCOMPARE(storedRings(D1->TSpeler->id(), false, QStringLiteral("Geslacht")),
                 (QStringList{"0", "1", "0"}));
    }

    // Leaving a new row saves it (its ring number was pre-filled), and the
    // grid lands on the record that was clicked although saving moved the
    // new ring to its place among the others.
    void leavingANewRow_data()
    {
        QTest::addColumn<bool>("append");
        QTest::addColumn<int>("clickedRow");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("appended, click above") << true << 0 << "BE-97-0000001";
        QTest::newRow("appended, click the row it moves to") << true << 1 << "BE-98-0000002";
        QTest::newRow("inserted, click above") << false << 0 << "BE-97-0000001";
        QTest::newRow("inserted, click below") << false << 3 << "BE-99-0000003";
    }
    void leavingANewRow()
    {
        QFETCH(bool, append);
        QFETCH(int, clickedRow);
        QFETCH(QString, landsOn);
        RingGrid rg;
        QVERIFY(rg.open());
        CursorModel &model = *rg.model;
        TDB3DGrid &grid = *rg.grid;
        D1->TRingen->moveTo(1);
        QVERIFY(append ? D1->TRingen->append() : D1->TRingen->insert());
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(grid.currentIndex().row(), D1->TRingen->currentRow());
        click(grid, model.index(clickedRow, 1));
        QCOMPARE(D1->TRingen->state(), Cursor::State::Browse);
        QCOMPARE(D1->TRingen->text(QStringLiteral("DBRing")), landsOn);
        QTRY_COMPARE(grid.currentIndex().row(), D1->TRingen->currentRow());
        QCOMPARE(storedRings(D1->TSpeler->id()),
                 (QStringList{"BE-97-0000001", "BE-98-0000002", "BE-99-0000003", "BE-98-00000"}));
    }

    // A post refused by a rule keeps the grid on the row being edited.
    void refusedPostKeepsTheRow()
    {
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        setSoftwareType(0);
        addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingen, QStringLiteral("BE-97-0000001"), QStringLiteral("0A0B0C0D"));
        addRing(D1->TRingen, QStringLiteral("BE-98-0000002"));
        D1->CollectLinkedElRings();
        D1->TRingen->first();
        CursorModel model(D1->TRingen);
        TDB3DGrid grid;
        grid.setModel(&model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(D1->TRingen->edit());
        D1->TRingen->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-97-0000009"));
        ScriptedMessages shown;
        grid.setCurrentIndex(model.index(1, 1));
        QTRY_COMPARE(grid.currentIndex().row(), 0);
        QCOMPARE(D1->TRingen->state(), Cursor::State::Edit);
        QCOMPARE(shown.shown.size(), 1);
        // Escape cancels the refused change.
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Escape);
        QCOMPARE(D1->TRingen->state(), Cursor::State::Browse);
        QCOMPARE(D1->TRingen->text(QStringLiteral("DBRing")), QStringLiteral("BE-97-0000001"));
    }
};

QTEST_MAIN(TestDBGrid3D)
#include "tst_dbgrid3d.moc"
