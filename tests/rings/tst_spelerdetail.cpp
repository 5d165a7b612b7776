/*
 * Widget tests for the fancier detail screen drive it the way a user would and check the result in
 * the form, in the D1 cursors and in the stored rows. init opens a fresh temporary store for each
 * test. openScreens then sets the software type and builds FormSpeler, passing it to the ring
 * generation and fancier choice forms; cleanup deletes only FormSpeler and clears the other two
 * pointers. Most tests first add records through the fixtures (addFancier, addRing), then create
 * and show the screen, and then type with QTest or click buttons. ScriptedMessages records and
 * answers message boxes, so questions and errors can be counted without blocking the test.
 */
#include "base/Strings.h"
#include "club/Kiesliefhebber.h"
#include "club/Landen.h"
#include "common/ScriptedMessages.h"
#include "data/RecordRules.h"
#include "common/TempData.h"
#include "rings/Genringen.h"
#include "rings/RingFixtures.h"
#include "rings/Spelerdetail.h"
#include "ui/DBGrid3D.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace fixtures;

class TestSpelerdetail : public QObject {
    Q_OBJECT
    TempData *data = nullptr;

    // The software type is set before FormSpeler is built. The two helper forms get FormSpeler as
    // their constructor argument.
    void openScreens(int type)
    {
        setSoftwareType(type);
        FormSpeler = new TFormSpeler;
        FormGenereerRingen = new TFormGenereerRingen(FormSpeler);
        FormKiesLiefhebber = new TFormKiesLiefhebber(FormSpeler);
    }
    // Key clicks go to the focused widget of the active window, so the form must be both exposed
    // and active before any typing. Each wait fails the test if it times out.
    void showScreen()
    {
        FormSpeler->show();
        QVERIFY(QTest::qWaitForWindowExposed(FormSpeler));
        FormSpeler->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FormSpeler));
    }
    // Edits the first TMaatschappij record. Both edit() and post() must succeed, or the test
    // stops.
    void setClubCode(const QString &code)
    {
        D1->TMaatschappij->first();
        QVERIFY(D1->TMaatschappij->edit());
        D1->TMaatschappij->setValue(QStringLiteral("ClubID"), code);
        QVERIFY(D1->TMaatschappij->post());
    }

private slots:
    void init()
    {
        data = new TempData;
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
    }
    // Only FormSpeler is deleted. The helper form pointers are just reset to null, and the store
    // goes last.
    void cleanup()
    {
        delete FormSpeler;
        FormSpeler = nullptr;
        FormGenereerRingen = nullptr;
        FormKiesLiefhebber = nullptr;
        delete data;
        data = nullptr;
    }

    // The sequence number column shows 100 and more whole.
    void numberColumnFitsItsWidestValue()
    {
        openScreens(0);
        addFancier(QStringLiteral("JANSSENS"));
        // With 120 rings, the sequence numbers in column 0 reach three digits, which is the case
        // this test needs.
        for (int i = 0; i < 120; ++i)
            addRing(D1->TRingen, QStringLiteral("BE-98-%1").arg(1000000 + i));
        showScreen();
        QCoreApplication::processEvents();
        TDB3DGrid *grid = FormSpeler->DB3DGrid1;
        QString widest;
        // Scans every row of column 0 for the longest text shown. With 120 rows that should be a
        // three-character number.
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QString shown = grid->model()->index(r, 0).data().toString();
            if (shown.size() > widest.size())
                widest = shown;
        }
        QVERIFY2(widest.size() == 3, qPrintable(QStringLiteral("%1 rows, widest '%2'").arg(grid->model()->rowCount()).arg(widest)));
        // The column must be wider than the widest number's pixel advance plus 4, leaving room for
        // the cell margins. On failure, the message prints the actual width.
        QVERIFY2(grid->columnWidth(0) > grid->fontMetrics().horizontalAdvance(widest) + 4,
                 qPrintable(QString::number(grid->columnWidth(0))));
    }

    // Each row gives the software type, the keys typed and the text expected. Types 0, 1 and 5
    // drop letters, blanks and dashes, so "12a3" becomes "123"; types 4 and 6 keep letters. A
    // slash is kept, and a 10th character is cut off.
    void licenceFilter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter on type 0") << 0 << "12a3" << "123";
        QTest::newRow("letter on type 1") << 1 << "x/1" << "/1";
        QTest::newRow("letter on type 4") << 4 << "12a3" << "12a3";
        QTest::newRow("letter on type 6") << 6 << "ab" << "ab";
        QTest::newRow("slash and digits") << 0 << "123456/72" << "123456/72";
        QTest::newRow("blank and dash") << 5 << "1 2-3" << "123";
        QTest::newRow("cut to 9 characters") << 4 << "1234567890" << "123456789";
    }
    void licenceFilter()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        addFancier(QStringLiteral("JANSSENS"));
        openScreens(type);
        showScreen();
        // Typing must reach both the edit and the Licentie field, and the Edit state shows that
        // the keys started an edit of the fancier.
        QTest::keyClicks(FormSpeler->DBEdit1, typed);
        QCOMPARE(FormSpeler->DBEdit1->text(), shown);
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Licentie")), shown);
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Edit);
    }

    void backspaceInLicencePasses()
    {
        addFancier(QStringLiteral("JANSSENS"), QStringLiteral("123"));
        openScreens(0);
        showScreen();
        // end(false) puts the caret after "123" without selecting anything, so Backspace removes
        // only the "3".
        FormSpeler->DBEdit1->end(false);
        QTest::keyClick(FormSpeler->DBEdit1, Qt::Key_Backspace);
        QCOMPARE(FormSpeler->DBEdit1->text(), QStringLiteral("12"));
    }

    // Coordinates take digits only; Backspace does nothing, Delete still works.
    void coordinateFilter()
    {
        addFancier(QStringLiteral("JANSSENS"));
        openScreens(0);
        showScreen();
        // Both coordinate edits are checked. From "12a-3 4", only the digits "1234" are kept;
        // Backspace leaves the text alone, and Delete at the start removes the "1", leaving "234".
        for (QLineEdit *e : {FormSpeler->DBEdit6, FormSpeler->DBEdit9}) {
            e->setFocus();
            QTest::keyClicks(e, QStringLiteral("12a-3 4"));
            QCOMPARE(e->text(), QStringLiteral("1234"));
            QTest::keyClick(e, Qt::Key_Backspace);
            QCOMPARE(e->text(), QStringLiteral("1234"));
            e->home(false);
            QTest::keyClick(e, Qt::Key_Delete);
            QCOMPARE(e->text(), QStringLiteral("234"));
        }
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Coordx")), QStringLiteral("234"));
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Coordy")), QStringLiteral("234"));
        // The 8-character limit of DBEdit6 is checked here; DBEdit9's limit is checked in
        // upperCaseAndWidths.
        QCOMPARE(FormSpeler->DBEdit6->maxLength(), 8);
    }

    void upperCaseAndWidths()
    {
        addFancier(QStringLiteral("JANSSENS"));
        openScreens(0);
        showScreen();
        // selectAll makes the typed town replace whatever is in the edit. The town is stored in
        // upper case, while the phone text below is stored as typed.
        FormSpeler->DBEdit7->selectAll();
        QTest::keyClicks(FormSpeler->DBEdit7, QStringLiteral("sint-niklaas"));
        QCOMPARE(FormSpeler->DBEdit7->text(), QStringLiteral("SINT-NIKLAAS"));
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Gemeente")), QStringLiteral("SINT-NIKLAAS"));
        QTest::keyClicks(FormSpeler->DBEdit5, QStringLiteral("tel 03"));
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Tel1")), QStringLiteral("tel 03"));
        // Expected maxLength for each fancier edit.
        const QList<QPair<QLineEdit *, int>> widths{{FormSpeler->DBEdit1, 9}, {FormSpeler->DBEdit2, 25},
                                                    {FormSpeler->DBEdit3, 25}, {FormSpeler->DBEdit4, 6},
                                                    {FormSpeler->DBEdit7, 20}, {FormSpeler->DBEdit5, 20},
                                                    {FormSpeler->DBEdit8, 20}, {FormSpeler->DBEdit9, 8}};
        for (const auto &[edit, width] : widths)
            QCOMPARE(edit->maxLength(), width);
    }

    // be-98 typed into a ring cell enters BE-98.
    void ringCellUpperCase()
    {
        addFancier(QStringLiteral("JANSSENS"));
        openScreens(0);
        showScreen();
        // BitBtn4 starts a new ring, which leaves TRingen in the Insert state with a row ready to
        // edit.
        FormSpeler->BitBtn4->click();
        TDB3DGrid *grid = FormSpeler->DB3DGrid1;
        QCOMPARE(D1->TRingen->state(), Cursor::State::Insert);
        grid->setCurrentIndex(grid->model()->index(0, 1));
        // The cell editor opens after the current index changes, so the check is retried until it
        // shows.
        QTRY_VERIFY(grid->isEditorShown());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), 13);
        QTest::keyClicks(editor, QStringLiteral("be-98"));
        QCOMPARE(editor->text(), QStringLiteral("BE-98"));
        // Tab leaves the cell, which commits the upper-cased text to the DBRing field.
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(D1->TRingen->text(QStringLiteral("DBRing")), QStringLiteral("BE-98"));
    }

    // Cancel, the close box and Escape drop a new fancier never posted.
    void cancelDropsANewFancier_data()
    {
        // Rows 0, 1 and 2 select the cancel button, the close box and the Escape key.
        QTest::addColumn<int>("how");
        QTest::newRow("cancel button") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("Escape") << 2;
    }
    void cancelDropsANewFancier()
    {
        QFETCH(int, how);
        openScreens(0);
        // The fancier exists only as an unposted insert when the screen opens.
        QVERIFY(D1->TSpeler->insert());
        showScreen();
        QTest::keyClicks(FormSpeler->DBEdit2, QStringLiteral("nieuw"));
        ScriptedMessages shown;
        shown.answer(Answer::No); // the close box and Escape ask first: not saved
        if (how == 0)
            FormSpeler->BitBtn2->click();
        else if (how == 1)
            FormSpeler->close();
        else
            QTest::keyClick(FormSpeler->DBEdit2, Qt::Key_Escape);
        // The cancel button asks nothing. The close box and Escape each show one question, which
        // is answered No.
        QCOMPARE(shown.shown.size(), how == 0 ? 0 : 1);
        QVERIFY(!FormSpeler->isVisible());
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse);
        // Neither the store nor the cursor may keep the new fancier.
        QCOMPARE(storedFancierCount(), 0);
        QCOMPARE(D1->TSpeler->recordCount(), 0);
    }

    // Cancel and the close box also drop the pending edits of both ring
    // grids: a new ring typed and cancelled is not saved later by the move
    // to another fancier.
    void cancelDropsPendingRingEdits_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("international");
        QTest::newRow("cancel button, national") << false << false;
        QTest::newRow("close box, national") << true << false;
        QTest::newRow("cancel button, international") << false << true;
    }
    void cancelDropsPendingRingEdits()
    {
        QFETCH(bool, closeBox);
        QFETCH(bool, international);
        // The first fancier is made current; the second exists so the test can later move away
        // from the first.
        const int first = addFancier(QStringLiteral("JANSSENS"));
        addFancier(QStringLiteral("PEETERS"));
        QVERIFY(D1->TSpeler->locate(QStringLiteral("ID"), first));
        openScreens(international ? 5 : 0);
        showScreen();
        // Type 5 uses the international ring cursor and type 0 the national one.
        Cursor *rings = international ? D1->TRingenInt : D1->TRingen;
        // The ring is appended and given a value but not posted; this is the pending edit that
        // must be dropped.
        QVERIFY(rings->append());
        rings->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-99-7777777"));
        ScriptedMessages shown;
        shown.answer(Answer::No); // the close box asks first: not saved
        if (closeBox)
            FormSpeler->close();
        else
            FormSpeler->BitBtn2->click();
        QVERIFY(!FormSpeler->isVisible());
        QCOMPARE(rings->state(), Cursor::State::Browse);
        // Moving the fancier cursor would save a ring edit that was still pending. An empty ring
        // list for the first fancier shows that the edit was discarded.
        D1->TSpeler->last(); // another fancier is chosen
        QVERIFY(storedRings(first, international).isEmpty());
    }

    // On type 0 a linked ring changed so that its rule refuses it, then
    // Cancel: the refused change is gone, and moving to another fancier
    // does not ask the rule again.
    void cancelDropsARingChangeTheRuleRefused()
    {
        setSoftwareType(0);
        const int first = addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"));
        addFancier(QStringLiteral("PEETERS"));
        QVERIFY(D1->TSpeler->locate(QStringLiteral("ID"), first));
        openScreens(0);
        showScreen();
        // The linked rings are collected before the edit, so the failing post below runs against
        // them.
        D1->CollectLinkedElRings();
        QVERIFY(D1->TRingen->edit());
        D1->TRingen->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-98-1111111"));
        ScriptedMessages shown;
        QVERIFY(!D1->TRingen->post());
        // The refused post shows exactly one message, RecordRules::LinkedRingMessage.
        QCOMPARE(shown.texts(), QStringList{RecordRules::LinkedRingMessage});
        FormSpeler->BitBtn2->click();
        QVERIFY(!FormSpeler->isVisible());
        shown.clear();
        // After Cancel, moving to PEETERS must not raise the rule message again, and the first
        // fancier keeps his original ring.
        D1->TSpeler->last();
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("PEETERS"));
        QVERIFY(shown.texts().isEmpty());
        QCOMPARE(storedRings(first), QStringList{QStringLiteral("BE-98-1234567")});
    }

    void okPostsFancierAndRing()
    {
        addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"));
        openScreens(0);
        showScreen();
        QTest::keyClicks(FormSpeler->DBEdit3, QStringLiteral("kerkstraat 1"));
        QVERIFY(D1->TRingen->edit());
        // The ring gets an unposted change, so OK has to post the ring as well as the fancier.
        D1->TRingen->setValue(QStringLiteral("Geslacht"), true);
        FormSpeler->BitBtn1->click();
        QVERIFY(!FormSpeler->isVisible());
        QCOMPARE(FormSpeler->result(), int(QDialog::Accepted));
        // The typed address is stored in upper case, and the ring's Geslacht is stored as "1".
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Adres")), QStringLiteral("KERKSTRAAT 1"));
        QCOMPARE(storedRings(D1->TSpeler->id(), false, QStringLiteral("Geslacht")), QStringList{"1"});
    }

    // A fancier the store refuses to save keeps the screen open with the
    // typed values, instead of closing and dropping them.
    void failedPostKeepsTheScreenOpen()
    {
        addFancier(QStringLiteral("JANSSENS"));
        // The trigger aborts every update of Speler, so posting the edited fancier fails.
        QSqlQuery trigger = D1->db().prepare(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON Speler BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        D1->db().exec(trigger);
        openScreens(0);
        showScreen();
        QTest::keyClicks(FormSpeler->DBEdit3, QStringLiteral("kerkstraat"));
        ScriptedMessages shown;
        FormSpeler->BitBtn1->click();
        // The failure shows exactly one message, of the Error kind. The form stays open in the
        // Edit state, with the typed address still shown.
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().kind, ScriptedMessages::Shown::Error);
        QVERIFY(FormSpeler->isVisible());
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Edit);
        QCOMPARE(FormSpeler->DBEdit3->text(), QStringLiteral("KERKSTRAAT"));
    }

    // A ring added while the fancier is still new saves the fancier first.
    void newRingBelongsToANewFancier()
    {
        openScreens(0);
        QVERIFY(D1->TSpeler->insert());
        showScreen();
        QTest::keyClicks(FormSpeler->DBEdit2, QStringLiteral("nieuw"));
        // BitBtn4 posts the new fancier first (one stored fancier, Browse state) and then starts a
        // ring insert, so the ring can take the fancier's id.
        FormSpeler->BitBtn4->click();
        QCOMPARE(storedFancierCount(), 1);
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse);
        const int id = D1->TSpeler->id();
        QCOMPARE(D1->TRingen->state(), Cursor::State::Insert);
        D1->TRingen->setValue(QStringLiteral("DBRing"), QStringLiteral("BE-98-1234567"));
        // OK posts the ring, which is stored under the id taken right after the fancier was saved.
        FormSpeler->BitBtn1->click();
        QCOMPARE(storedRings(id), QStringList{QStringLiteral("BE-98-1234567")});
    }

    // Entering the ring grid posts a new fancier, so rows get his ID.
    void columnEntryPostsANewFancier()
    {
        openScreens(0);
        QVERIFY(D1->TSpeler->insert());
        showScreen();
        QTest::keyClicks(FormSpeler->DBEdit2, QStringLiteral("nieuw"));
        // Focusing the ring grid alone must post the new fancier.
        FormSpeler->DB3DGrid1->setFocus();
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse);
        QCOMPARE(storedFancierCount(), 1);
    }

    void deleteRingPair()
    {
        addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingen, QStringLiteral("BE-97-0000001"), QStringLiteral("0A0B0C0D"));
        addRing(D1->TRingen, QStringLiteral("BE-98-0000002"));
        const int id = D1->TSpeler->id();
        openScreens(0);
        QList<bool> flagDuringDelete;
        // The hook records the deletingRingPair flag at each ring delete. The flag must be true
        // during the delete and false afterwards.
        D1->TRingen->beforeDelete = [&](Cursor &) { flagDuringDelete << D1->deletingRingPair; };
        showScreen();
        D1->TRingen->first();
        ScriptedMessages shown;
        // The first click deletes the current pair, BE-97, without a question, and BE-98 stays.
        FormSpeler->BitBtn5->click();
        QVERIFY(shown.shown.isEmpty()); // no question
        QCOMPARE(flagDuringDelete, QList<bool>{true});
        QVERIFY(!D1->deletingRingPair);
        QCOMPARE(storedRings(id), QStringList{QStringLiteral("BE-98-0000002")});
        // The second click removes BE-98. The third click, on an empty list, deletes nothing, so
        // the hook has still run only twice.
        FormSpeler->BitBtn5->click();
        FormSpeler->BitBtn5->click(); // on an empty list: nothing
        QVERIFY(storedRings(id).isEmpty());
        QCOMPARE(flagDuringDelete.size(), 2);
    }

    void deleteShowsTheNewCurrentPair_data()
    {
        QTest::addColumn<int>("type");
        QTest::addRow("national") << 0;
        QTest::addRow("international") << 5;
    }
    // After deleting a middle pair, the grid shows the pair the ring list now
    // stands on, and the next Delete removes that one.
    void deleteShowsTheNewCurrentPair()
    {
        QFETCH(int, type);
        setSoftwareType(type);
        // ringCursor() is asked after the type is set; it gives TRingenInt for type 5 and TRingen
        // for type 0.
        Cursor *rings = TFormSpeler::ringCursor();
        const bool international = rings == D1->TRingenInt;
        addFancier(QStringLiteral("JANSSENS"));
        const QStringList pairs{"BE-97-0000001", "BE-98-0000002", "BE-99-0000003"};
        for (const QString &ring : pairs)
            addRing(rings, ring);
        const int id = D1->TSpeler->id();
        openScreens(type);
        showScreen();
        // The international grid is a different class from TDB3DGrid, so both grids are handled
        // through their TDBGrid base.
        TDBGrid *grid = international ? static_cast<TDBGrid *>(FormSpeler->DB3DGrid2) : FormSpeler->DB3DGrid1;
        QVERIFY(grid->isVisible());
        const int ringColumn = grid->cursorModel()->columnOf(QStringLiteral("DBRing"));
        // Locating the middle ring must move the grid's current row to 1.
        QVERIFY(rings->locate(QStringLiteral("DBRing"), pairs.at(1)));
        QCOMPARE(grid->currentIndex().row(), 1);

        FormSpeler->BitBtn5->click();
        QCOMPARE(storedRings(id, international), (QStringList{pairs.at(0), pairs.at(2)}));
        const QModelIndex shownPair = grid->currentIndex();
        QVERIFY(shownPair.isValid());
        // After the delete, the grid row, its selection and the shown ring must all match the ring
        // cursor's current record.
        QCOMPARE(shownPair.row(), rings->currentRow());
        QVERIFY(grid->selectionModel()->isSelected(shownPair));
        const QString visible = grid->model()->index(shownPair.row(), ringColumn).data().toString();
        QCOMPARE(visible, rings->text(QStringLiteral("DBRing")));

        FormSpeler->BitBtn5->click();
        // The remaining list is the two outer rings minus the one shown. For example, if the
        // cursor lands on BE-99, only BE-97 should remain.
        QStringList left{pairs.at(0), pairs.at(2)};
        left.removeOne(visible);
        QCOMPARE(storedRings(id, international), left);
        QCOMPARE(grid->currentIndex().row(), rings->currentRow());
    }

    // Off: the order the rings were added in; on: by year and number at once.
    void sortSwitch()
    {
        addFancier(QStringLiteral("JANSSENS"));
        addRing(D1->TRingen, QStringLiteral("NL-05-0000001"));
        addRing(D1->TRingen, QStringLiteral("BE-98-0000002"));
        addRing(D1->TRingen, QStringLiteral("BE-71-0000003"));
        openScreens(0);
        showScreen();
        // With sorting on, "05" sorts after "98", so two-digit years are ordered across the
        // century: 71, then 98, then 05.
        const QStringList byYear{"BE-71-0000003", "BE-98-0000002", "NL-05-0000001"};
        QCOMPARE(shownRings(D1->TRingen), byYear);
        QVERIFY(FormSpeler->CheckBox2->isChecked());
        // Unticking the box gives the order the rings were added in, both in the cursor and in the
        // first grid row.
        FormSpeler->CheckBox2->click();
        QCOMPARE(shownRings(D1->TRingen), (QStringList{"NL-05-0000001", "BE-98-0000002", "BE-71-0000003"}));
        QCOMPARE(FormSpeler->DB3DGrid1->model()->index(0, 1).data().toString(), QStringLiteral("NL-05-0000001"));
        // Ticked by a command rather than by the user: the same.
        FormSpeler->CheckBox2->setChecked(true);
        QCOMPARE(shownRings(D1->TRingen), byYear);
    }

    void visibility_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("international");
        QTest::addColumn<bool>("findRing");
        QTest::addColumn<bool>("colorColumn");
        // Types 3, 5 and 6 are international; types 1 to 3 show the find-ring button; every type
        // except 6 shows the colour column. For example, type 3 is international and also shows
        // the find button.
        for (int t = 0; t <= 6; ++t)
            QTest::addRow("type %d", t) << t << (t == 3 || t == 5 || t == 6) << (t >= 1 && t <= 3) << (t != 6);
    }
    void visibility()
    {
        QFETCH(int, type);
        QFETCH(bool, international);
        QFETCH(bool, findRing);
        QFETCH(bool, colorColumn);
        addFancier(QStringLiteral("JANSSENS"));
        openScreens(type);
        // showRingGridFor applies the type's visibility rules before the screen is shown.
        FormSpeler->showRingGridFor(type);
        showScreen();
        QCOMPARE(FormSpeler->DB3DGrid1->isVisible(), !international);
        QCOMPARE(FormSpeler->DB3DGrid2->isVisible(), international);
        QCOMPARE(FormSpeler->BitBtn3->isVisible(), findRing);
        QCOMPARE(FormSpeler->BitBtn7->isVisible(), !international);
        QCOMPARE(FormSpeler->CheckBox1->isVisible(), !international);
        QCOMPARE(!FormSpeler->DB3DGrid2->isColumnHidden(3), colorColumn);
        QCOMPARE(TFormSpeler::ringCursor(), international ? D1->TRingenInt : D1->TRingen);
        // The upload and the download have their handlers.
        QVERIFY(FormSpeler->butNaarDA->isEnabled());
        QVERIFY(FormSpeler->butVanDA->isEnabled());
        QVERIFY(FormSpeler->butCopy->isEnabled());
    }

    // A software type changed while the program runs applies at the next
    // opening of the same screen, in both directions.
    void visibilityFollowsAChangedType()
    {
        addFancier(QStringLiteral("JANSSENS"));
        openScreens(6);
        // One form is reused while the type alternates between international and national in both
        // directions, and it is hidden after each round so showScreen shows it again.
        for (int type : {6, 0, 2, 5, 1, 6, 4}) {
            setSoftwareType(type);
            const bool international = type == 3 || type == 5 || type == 6;
            FormSpeler->showRingGridFor(type);
            showScreen();
            QCOMPARE(FormSpeler->BitBtn3->isVisible(), type >= 1 && type <= 3);
            QCOMPARE(FormSpeler->BitBtn7->isVisible(), !international);
            QCOMPARE(FormSpeler->CheckBox1->isVisible(), !international);
            QCOMPARE(FormSpeler->DB3DGrid2->isColumnHidden(3), type == 6);
            FormSpeler->hide();
        }
    }

    void textsAndColumns()
    {
        addFancier(QStringLiteral("JANSSENS"));
        // Type 5 is used, so both grids exist, with their fields and titles in different orders.
        openScreens(5);
        showScreen();
        QCOMPARE(FormSpeler->windowTitle(), LangString(128));
        QCOMPARE(FormSpeler->BitBtn1->text(), QStringLiteral("&OK"));
        QCOMPARE(FormSpeler->CheckBox2->text(), LangString(8));
        const QStringList fields1{"CVolgnr", "DBRing", "ELRing", "Geslacht"};
        const QStringList fields2{"CVolgnr", "DBRing", "Geslacht", "Color", "ELRing"};
        // LangString indices for the column titles. The second grid moves the ELRing title (139)
        // to the end, after Colour (141).
        const int titles1[] = {137, 138, 139, 140};
        const int titles2[] = {137, 138, 140, 141, 139};
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(FormSpeler->DB3DGrid1->fieldOf(c), fields1.at(c));
            QCOMPARE(FormSpeler->DB3DGrid1->model()->headerData(c, Qt::Horizontal).toString(),
                     LangString(titles1[c]));
        }
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(FormSpeler->DB3DGrid2->fieldOf(c), fields2.at(c));
            QCOMPARE(FormSpeler->DB3DGrid2->model()->headerData(c, Qt::Horizontal).toString(),
                     LangString(titles2[c]));
        }
        // The chip ring is read-only in the national grid only.
        QVERIFY(!(FormSpeler->DB3DGrid1->model()->flags(FormSpeler->DB3DGrid1->model()->index(0, 2))
                  & Qt::ItemIsEditable));
        // An international ring is added so that row 0 exists in the second grid, where the chip
        // ring column must be editable.
        addRing(D1->TRingenInt, QStringLiteral("TW-2005-1"));
        QVERIFY(FormSpeler->DB3DGrid2->model()->flags(FormSpeler->DB3DGrid2->model()->index(0, 4))
                & Qt::ItemIsEditable);
    }

    // A new fancier of type 3 starts with the club code and "/", the caret after it.
    void caretAfterClubCode()
    {
        // The club code set here becomes the first part of a new licence under type 3.
        setClubCode(QStringLiteral("0123"));
        openScreens(3);
        QVERIFY(D1->TSpeler->insert());
        showScreen();
        QCOMPARE(FormSpeler->DBEdit1->text(), QStringLiteral("0123/"));
        QTRY_VERIFY(!FormSpeler->DBEdit1->hasSelectedText());
        // The caret sits at 5, right after "0123/", with nothing selected, so typing appends to
        // the prefix. The selection check is retried until the selection clears.
        QCOMPARE(FormSpeler->DBEdit1->cursorPosition(), 5);
        QCOMPARE(QApplication::focusWidget(), FormSpeler->DBEdit1);
        QTest::keyClicks(FormSpeler->DBEdit1, QStringLiteral("0001"));
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Licentie")), QStringLiteral("0123/0001"));
    }

    // The country button opens the country list; a country chosen there
    // becomes the fancier's, Cancel changes nothing.
    void countryButton()
    {
        // A country is added and located so that its id is known for the check at the end.
        QVERIFY(D1->TLanden->append());
        D1->TLanden->setValue(QStringLiteral("Land"), QStringLiteral("AAA-LAND"));
        QVERIFY(D1->TLanden->post());
        QVERIFY(D1->TLanden->locate(QStringLiteral("Land"), QStringLiteral("AAA-LAND")));
        const int country = D1->TLanden->id();
        addFancier(QStringLiteral("JANSSENS"));
        openScreens(0);
        // The country list gets FormSpeler as its constructor argument; its pointer is reset to
        // null at the end of the test.
        FormLanden = new TFormLanden(FormSpeler);
        showScreen();
        // The timer callback runs once the modal country list's own event loop has started. It
        // checks that the list is the active modal widget, runs the action, and rejects the list
        // if it is still open, so the button click returns.
        auto inCountryList = [](std::function<void()> inside) {
            QTimer::singleShot(0, [inside] {
                QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(FormLanden));
                inside();
                if (FormLanden->isVisible())
                    FormLanden->reject();
            });
        };
        // Cancel in the list must leave the fancier untouched, still in the Browse state.
        inCountryList([] { FormLanden->butAnnuleren->click(); });
        FormSpeler->SpeedButton1->click();
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse);
        // Choosing the country puts the fancier into edit with LandID set and the combo box
        // showing the country's name.
        inCountryList([country] {
            QVERIFY(D1->TLanden->locate(QStringLiteral("ID"), country));
            FormLanden->butKiezen->click();
        });
        FormSpeler->SpeedButton1->click();
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Edit);
        QCOMPARE(D1->TSpeler->integer(QStringLiteral("LandID")), country);
        QCOMPARE(FormSpeler->DBLookupComboBox1->currentText(), QStringLiteral("AAA-LAND"));
        FormLanden = nullptr;
    }

    // Multiple rings posts a new fancier and opens the generation screen.
    void multipleRings()
    {
        openScreens(0);
        QVERIFY(D1->TSpeler->insert());
        showScreen();
        QTest::keyClicks(FormSpeler->DBEdit2, QStringLiteral("nieuw"));
        // The generation screen opens modally, so its fields are filled from a queued callback.
        // The range 0000001 to 0000050 gives 50 rings.
        QTimer::singleShot(0, [] {
            QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(FormGenereerRingen));
            FormGenereerRingen->Edit2->setText(QStringLiteral("0000001"));
            FormGenereerRingen->Edit3->setText(QStringLiteral("0000050"));
            FormGenereerRingen->BitBtn1->click();
        });
        FormSpeler->BitBtn7->click();
        // One fancier is posted, and all 50 rings are stored under his id and shown in the cursor.
        QCOMPARE(storedFancierCount(), 1);
        QCOMPARE(storedRings(D1->TSpeler->id()).size(), 50);
        QCOMPARE(D1->TRingen->recordCount(), 50);
    }

    // A picture of the screen with a few rings, hens checked, for a look by eye.
    void screenshot()
    {
        // Two rings have chip numbers and two do not, and hens and cocks alternate, so the picture
        // shows each kind of row.
        addFancier(QStringLiteral("JANSSENS JOZEF"), QStringLiteral("123456/72"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"), true);
        addRing(D1->TRingen, QStringLiteral("BE-99-7654321"), QStringLiteral("11223344"), false);
        addRing(D1->TRingen, QStringLiteral("NL-05-1111111"), QString(), true);
        addRing(D1->TRingen, QStringLiteral("BE-05-2222222"), QString(), false);
        openScreens(0);
        showScreen();
        // The second ring is made current, so the picture shows a selected row.
        D1->TRingen->moveTo(1);
        // The picture goes to the system temporary folder, and its path is logged.
        const QString file = QDir::temp().filePath(QStringLiteral("loftmate-spelerdetail.png"));
        QVERIFY(FormSpeler->grab().save(file));
        qInfo("screenshot: %s", qPrintable(file));
    }
};

// QTEST_MAIN creates the QApplication needed for the widgets, the focus and the modal dialogs.
QTEST_MAIN(TestSpelerdetail)
#include "tst_spelerdetail.moc"
