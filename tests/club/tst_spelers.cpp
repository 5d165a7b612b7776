/*
 * Drives the fanciers list window and its detail and chooser dialogs through simulated keys and
 * clicks, over temporary data seeded with one club and four fanciers. Each test gets fresh data
 * and newly created screens from init, and cleanup deletes them again. A click that opens a modal
 * dialog blocks until the dialog closes, so whenModal schedules the checks to run inside that
 * dialog's event loop. ScriptedMessages records the message boxes shown and answers them as
 * scripted. Results are checked both on the shared cursors in D1 and on values read back from
 * storage.
 */
#include "base/Strings.h"
#include "club/Kiesliefhebber.h"
#include "club/Speler.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "rings/Genringen.h"
#include "rings/RingFixtures.h"
#include "rings/Spelerdetail.h"
#include "ui/DBGrid.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace fixtures;

class TestSpelers : public QObject {
    Q_OBJECT
    TempData *data = nullptr;

    // The ring generator and the chooser are constructed with FormSpeler as their argument;
    // cleanup deletes only FormSpelers and FormSpeler and just clears these two pointers.
    void openScreens()
    {
        FormSpeler = new TFormSpeler;
        FormGenereerRingen = new TFormGenereerRingen(FormSpeler);
        FormKiesLiefhebber = new TFormKiesLiefhebber(FormSpeler);
        FormSpelers = new TFormSpelers;
    }

    // Runs `inside` once the next modal dialog is up; a dialog that `inside`
    // left open (a failed check) is closed, so the test goes on.
    static void whenModal(std::function<void(QDialog *)> inside)
    {
        // A zero timer fires on the next event loop pass; because the click that opens the dialog
        // blocks in the dialog's own loop, that pass happens with the dialog already up.
        QTimer::singleShot(0, [inside] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // When no modal dialog appears, inside is never called, so anything it would capture
            // keeps the value it had before the click.
            if (!dialog)
                return;
            inside(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }

private slots:
    void init()
    {
        data = new TempData;
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        // setSoftwareType is called with 0, before the club and fanciers are set up.
        setSoftwareType(0);
        D1->TMaatschappij->first();
        QVERIFY(D1->TMaatschappij->edit());
        // This club name reappears in the list window's title.
        D1->TMaatschappij->setValue(QStringLiteral("Naam1"), QStringLiteral("DE WITTE DUIF"));
        QVERIFY(D1->TMaatschappij->post());
        // The names mix upper and lower case, and their licences are not in name order: sorted by
        // name they run 44444444, 11111111, 22222222, 33333333. This lets the tests tell name
        // order from licence order.
        addFancier(QStringLiteral("PEETERS"), QStringLiteral("33333333"), QStringLiteral("Gent"));
        addFancier(QStringLiteral("janssens"), QStringLiteral("22222222"), QStringLiteral("Aalst"));
        addFancier(QStringLiteral("Jacobs"), QStringLiteral("11111111"), QStringLiteral("Brugge"));
        addFancier(QStringLiteral("ADAMS"), QStringLiteral("44444444"), QStringLiteral("Zele"));
        openScreens();
        FormSpelers->show();
        // The window must be exposed before the focus and activation checks can hold.
        QVERIFY(QTest::qWaitForWindowExposed(FormSpelers));
    }
    void cleanup()
    {
        delete FormSpelers;
        delete FormSpeler;
        // The global pointers are cleared so that nothing reaches a deleted form before the next
        // init creates new ones.
        FormSpelers = nullptr;
        FormSpeler = nullptr;
        FormKiesLiefhebber = nullptr;
        FormGenereerRingen = nullptr;
        delete data;
        data = nullptr;
    }

    void captionsAndColumns()
    {
        QCOMPARE(FormSpelers->windowTitle(), LangString(121) + QStringLiteral("DE WITTE DUIF"));
        QAbstractItemModel *m = FormSpelers->DBGrid1->model();
        QCOMPARE(m->columnCount(), 5);
        const QStringList fields{"Licentie", "Naam", "Adres", "Gemeente", "Tel1"};
        // Column c's header is LangString(122 + c); for example, Adres in column 2 uses 124.
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(FormSpelers->DBGrid1->fieldOf(c), fields.at(c));
            QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), LangString(122 + c));
        }
        QCOMPARE(FormSpelers->BitBtn2->text(), LangString(190));
        QCOMPARE(FormSpelers->BitBtn1->text(), LangString(194));
        QCOMPARE(FormSpelers->focusWidget(), FormSpelers->EditLicentie);
        // Sorted by name, case ignored.
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("ADAMS"));
        // A case-sensitive order would put janssens after PEETERS; here it comes third.
        QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("Jacobs"));
        QCOMPARE(m->index(2, 1).data().toString(), QStringLiteral("janssens"));
    }

    // ja finds the first name beginning with ja in any case; a further z
    // that matches nothing leaves the last match chosen; entering another
    // search field empties the name field and moves to the first fancier.
    void incrementalSearch()
    {
        TFormSpelers *f = FormSpelers;
        f->EditNaam->setFocus();
        QTest::keyClicks(f->EditNaam, QStringLiteral("ja"));
        // ja matches both Jacobs and janssens, and Jacobs is chosen because it sorts first.
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("Jacobs"));
        QCOMPARE(f->DBGrid1->currentIndex().row(), D1->TSpeler->currentRow());
        QTest::keyClicks(f->EditNaam, QStringLiteral("n"));
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("janssens"));
        QTest::keyClicks(f->EditNaam, QStringLiteral("z"));
        // The field keeps text that matches no one; only the chosen fancier stays where it was.
        QCOMPARE(f->EditNaam->text(), QStringLiteral("janz"));
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("janssens"));
        QCOMPARE(f->DBGrid1->currentIndex().row(), D1->TSpeler->currentRow());
        QVERIFY(f->DBGrid1->selectionModel()->isRowSelected(D1->TSpeler->currentRow()));

        // Moving to the licence field empties the name field and puts the cursor back on row 0,
        // which is ADAMS.
        f->EditLicentie->setFocus();
        QVERIFY(f->EditNaam->text().isEmpty());
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("ADAMS"));
        QCOMPARE(f->DBGrid1->currentIndex().row(), 0);

        // PEETERS is the only licence, 33333333, that begins with 3.
        QTest::keyClicks(f->EditLicentie, QStringLiteral("3"));
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("PEETERS"));
        f->EditGemeente->setFocus();
        QVERIFY(f->EditLicentie->text().isEmpty());
        // BR finds Brugge, typed in mixed case, so the town search ignores case too.
        QTest::keyClicks(f->EditGemeente, QStringLiteral("BR"));
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("Jacobs"));
    }

    // A text that matches no one leaves the last match chosen: Change and
    // Delete act on the fancier the list shows.
    void searchMissKeepsTheLastMatch()
    {
        TFormSpelers *f = FormSpelers;
        ScriptedMessages shown;
        // Answering No means the delete question is only recorded and nothing is removed.
        shown.answer(Answer::No);
        f->EditNaam->setFocus();
        QTest::keyClicks(f->EditNaam, QStringLiteral("janz"));
        f->BitBtn4->click();
        QCOMPARE(shown.shown.size(), 1);
        // The question ends with the licence and name of janssens, the match from before the z.
        QVERIFY(shown.shown.first().text.endsWith(QStringLiteral("22222222 janssens")));
        f->EditNaam->setFocus();
        QTest::keyClicks(f->EditNaam, QStringLiteral("janz"));
        QString opened;
        // The detail screen's name field shows which fancier Change opened.
        whenModal([&opened](QDialog *) { opened = FormSpeler->DBEdit2->text(); });
        f->BitBtn3->click();
        QCOMPARE(opened, QStringLiteral("janssens"));
    }

    // Enter in a search field opens the fancier found, as a double click
    // does; while the text matches no one it does nothing.
    void enterInASearchFieldOpensTheFancierFound()
    {
        TFormSpelers *f = FormSpelers;
        f->EditNaam->setFocus();
        QTest::keyClicks(f->EditNaam, QStringLiteral("pee"));
        QString opened;
        // The state starts at Inactive, so if no dialog opened the Browse check below would fail.
        Cursor::State state = Cursor::State::Inactive;
        whenModal([&](QDialog *) {
            opened = FormSpeler->DBEdit2->text();
            state = D1->TSpeler->state();
        });
        QTest::keyClick(f->EditNaam, Qt::Key_Return);
        QCOMPARE(opened, QStringLiteral("PEETERS"));
        // Browse, not Insert, shows that an existing fancier was opened rather than a new record.
        QCOMPARE(state, Cursor::State::Browse);
        QCOMPARE(storedFancierCount(), 4);

        opened.clear();
        // With pee still in the field, the name becomes peex, which matches no one.
        QTest::keyClicks(f->EditNaam, QStringLiteral("x"));
        whenModal([&](QDialog *) { opened = QStringLiteral("a screen"); });
        QTest::keyClick(f->EditNaam, Qt::Key_Return);
        // This lets the zero timer fire now, while no modal dialog is up, instead of in a later
        // test.
        QCoreApplication::processEvents();
        QVERIFY(opened.isEmpty());
        QCOMPARE(storedFancierCount(), 4);
    }

    // Back from Change the search fields are empty; the window coming back
    // from another program keeps the search and the fancier it found.
    void searchFieldsEmptyAfterChangeNotAfterReactivation()
    {
        TFormSpelers *f = FormSpelers;
        // The window must be active first so that losing and regaining activation really happens.
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->EditNaam->setFocus();
        QTest::keyClicks(f->EditNaam, QStringLiteral("ja"));
        // The detail screen is closed at once, which brings control straight back to the list
        // window.
        whenModal([](QDialog *d) { d->reject(); });
        f->BitBtn3->click();
        QVERIFY(f->EditNaam->text().isEmpty());

        f->EditNaam->setFocus();
        QTest::keyClicks(f->EditNaam, QStringLiteral("jan"));
        // A second top-level window takes activation away from the list.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(QApplication::focusWidget(), f->EditNaam);
        QCOMPARE(f->EditNaam->text(), QStringLiteral("jan"));
        // The fancier found by jan, janssens, is still the current one.
        QCOMPARE(D1->TSpeler->text(QStringLiteral("Naam")), QStringLiteral("janssens"));
    }

    void deleteAsksAndLeavesTheRings()
    {
        D1->TSpeler->locate(QStringLiteral("Naam"), QStringLiteral("PEETERS"));
        const int id = D1->TSpeler->id();
        // The ring goes to PEETERS, whose id is checked again after the delete.
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"));
        ScriptedMessages shown;
        shown.answer(Answer::No);
        FormSpelers->BitBtn4->click();
        QCOMPARE(storedFancierCount(), 4);
        shown.answer(Answer::Yes);
        FormSpelers->BitBtn4->click();
        QCOMPARE(storedFancierCount(), 3);
        // There is one recorded question for each of the two clicks.
        QCOMPARE(shown.shown.size(), 2);
        // The question names the fancier, and Enter answers No.
        QCOMPARE(shown.shown.at(1).text, LangString(127) + QStringLiteral("\n33333333 PEETERS"));
        QCOMPARE(shown.shown.at(1).caption, LangString(63));
        QCOMPARE(shown.shown.at(1).buttons, Buttons::YesNo);
        QCOMPARE(shown.shown.at(1).defaultButton, std::optional<Answer>(Answer::No));
        // The deleted fancier's ring is still stored under his old id.
        QCOMPARE(storedRings(id), QStringList{QStringLiteral("BE-98-1234567")});
        QCOMPARE(FormSpelers->focusWidget(), FormSpelers->EditLicentie);
    }

    // After a delete the list shows the fancier the cursor now stands on,
    // so that the next Change or Delete acts on the one the user sees.
    void deleteShowsTheNewCurrentFancier()
    {
        // Jacobs is the second of four rows, so after the delete a neighbour becomes current.
        D1->TSpeler->locate(QStringLiteral("Naam"), QStringLiteral("Jacobs"));
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        FormSpelers->BitBtn4->click();
        QCOMPARE(storedFancierCount(), 3);
        const QModelIndex shownRow = FormSpelers->DBGrid1->currentIndex();
        QVERIFY(shownRow.isValid());
        QCOMPARE(shownRow.row(), D1->TSpeler->currentRow());
        // The first grid column of the shown row holds the same value as the cursor's record.
        QCOMPARE(FormSpelers->DBGrid1->model()->index(shownRow.row(), 0).data().toString(),
                 D1->TSpeler->valueAt(D1->TSpeler->currentRow(), FormSpelers->DBGrid1->fieldOf(0)).toString());
    }

    // New opens the detail screen on a new record; cancelling it leaves no fancier.
    void newThenCancel()
    {
        whenModal([](QDialog *d) {
            QCOMPARE(d, static_cast<QDialog *>(FormSpeler));
            QCOMPARE(D1->TSpeler->state(), Cursor::State::Insert);
            QTest::keyClicks(FormSpeler->DBEdit2, QStringLiteral("nieuw"));
            // BitBtn2 on the detail screen cancels; newThenOk uses BitBtn1 to confirm.
            FormSpeler->BitBtn2->click();
        });
        FormSpelers->BitBtn2->click();
        QCOMPARE(storedFancierCount(), 4);
        // After the cancel the cursor is back in Browse, not left in Insert.
        QCOMPARE(D1->TSpeler->state(), Cursor::State::Browse);
        QCOMPARE(FormSpelers->focusWidget(), FormSpelers->EditLicentie);
    }

    void newThenOk()
    {
        whenModal([](QDialog *) {
            QTest::keyClicks(FormSpeler->DBEdit2, QStringLiteral("nieuw"));
            FormSpeler->BitBtn1->click();
        });
        FormSpelers->BitBtn2->click();
        QCOMPARE(storedFancierCount(), 5);
        // The name was typed as nieuw and is looked up as NIEUW.
        QVERIFY(D1->TSpeler->locate(QStringLiteral("Naam"), QStringLiteral("NIEUW")));
    }

    void changeOpensTheCurrentFancier()
    {
        D1->TSpeler->locate(QStringLiteral("Naam"), QStringLiteral("PEETERS"));
        whenModal([](QDialog *) {
            QCOMPARE(FormSpeler->DBEdit1->text(), QStringLiteral("33333333"));
            QCOMPARE(FormSpeler->DBEdit2->text(), QStringLiteral("PEETERS"));
            FormSpeler->BitBtn2->click();
        });
        FormSpelers->BitBtn3->click();
        QCOMPARE(FormSpelers->focusWidget(), FormSpelers->EditLicentie);
    }

    // A picture of the list for a look by eye.
    void screenshot()
    {
        // The file goes to the system temporary directory, and its path is logged.
        const QString file = QDir::temp().filePath(QStringLiteral("loftmate-spelers.png"));
        QVERIFY(FormSpelers->grab().save(file));
        qInfo("screenshot: %s", qPrintable(file));
    }

    void escapeCloses()
    {
        FormSpelers->EditNaam->setFocus();
        // Escape typed in a search field closes the whole list window.
        QTest::keyClick(FormSpelers->EditNaam, Qt::Key_Escape);
        QVERIFY(!FormSpelers->isVisible());
    }

    // The chooser lists every club's fanciers; choosing one copies the rings
    // of the fancier shown to him, also into another club.
    void copyIntoAnotherClub()
    {
        D1->TSpeler->locate(QStringLiteral("Naam"), QStringLiteral("PEETERS"));
        // Only this first ring has an ELRing value, ABCDEF01; the second is added without one.
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("ABCDEF01"), true);
        addRing(D1->TRingen, QStringLiteral("BE-99-7654321"));
        // A second club with its own fancier, ZOMERS, is the copy target.
        QVERIFY(D1->TMaatschappij->append());
        D1->TMaatschappij->setValue(QStringLiteral("Naam1"), QStringLiteral("OTHER CLUB"));
        QVERIFY(D1->TMaatschappij->post());
        const int other = addFancier(QStringLiteral("ZOMERS"));
        D1->TMaatschappij->first();
        // After going back to the first club, PEETERS is located again as the source of the copy.
        D1->TSpeler->locate(QStringLiteral("Naam"), QStringLiteral("PEETERS"));

        whenModal([other](QDialog *d) {
            QCOMPARE(d, static_cast<QDialog *>(FormKiesLiefhebber));
            QCOMPARE(d->windowTitle(), LangString(2));
            // Every club's fanciers, the one added a moment ago included.
            QCOMPARE(FormKiesLiefhebber->DBGrid1->model()->rowCount(), 5);
            QVERIFY(D1->TSpelerKopie->locate(QStringLiteral("ID"), other));
            FormKiesLiefhebber->BitBtn1->click();
        });
        FormSpeler->butCopyClick();
        QCOMPARE(FormKiesLiefhebber->result(), int(QDialog::Accepted));
        // Both rings of PEETERS now also belong to ZOMERS, in the same order.
        QCOMPARE(storedRings(other), (QStringList{"BE-98-1234567", "BE-99-7654321"}));
        // ELRing is copied as well: ABCDEF01 for the first ring and empty for the second.
        QCOMPARE(storedRings(other, false, QStringLiteral("ELRing")), (QStringList{"ABCDEF01", ""}));

        // Cancel copies nothing.
        whenModal([](QDialog *) { FormKiesLiefhebber->BitBtn2->click(); });
        FormSpeler->butCopyClick();
        QCOMPARE(storedRings(other).size(), 2);

        // A double-click on a row chooses like the button.
        whenModal([other](QDialog *) {
            TDBGrid *grid = FormKiesLiefhebber->DBGrid1;
            QVERIFY(D1->TSpelerKopie->locate(QStringLiteral("ID"), other));
            // The signal is emitted directly on the ZOMERS row, column 1, just as a double-click
            // would emit it.
            emit grid->doubleClicked(grid->model()->index(D1->TSpelerKopie->currentRow(), 1));
        });
        FormSpeler->butCopyClick();
        QCOMPARE(FormKiesLiefhebber->result(), int(QDialog::Accepted));
        // Four rings means the copy added both rings again without skipping those ZOMERS already
        // had.
        QCOMPARE(storedRings(other).size(), 4);
    }
};

// QTEST_MAIN creates a full QApplication, because these tests show widgets.
QTEST_MAIN(TestSpelers)
#include "tst_spelers.moc"
