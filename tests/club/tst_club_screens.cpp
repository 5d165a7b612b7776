// The club screen, the clubs overview and the country chooser: what they
// show per software type, the PIN code as "*" characters, and what Cancel
// and closing leave in the club record.
#include "ClubFixture.h"
#include "common/ScriptedMessages.h"
#include "ui/DBGrid3D.h"
#include "link/ScriptedPort.h"
#include "base/Strings.h"
#include "club/Landen.h"
#include "club/Lokalen.h"
#include "club/Maatschappij.h"
#include "link/Communicatie.h"
#include "ui/DBGrid3D.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace ClubFixture;

class TestClubScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TempData> data;
    // Only a plain pointer is kept here, because ownership of the port passes to serialLink in
    // init.
    ScriptedPort *port = nullptr;

    Cursor &club() { return *D1->TMaatschappij; }

    // Runs `step` once the next modal dialog is running.
    static void whenModal(std::function<void()> step) { QTimer::singleShot(0, step); }

private slots:
    void init()
    {
        // Each case gets a fresh data set, so clubs and countries added by one case never reach
        // the next.
        data = std::make_unique<TempData>();
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        // Type 0 is one of the types whose device controls are shown, per deviceControlsByType.
        setSoftwareType(0);
        club().first();
        // The forms are globals that the screens use to reach each other. They are made anew for
        // each case and deleted in cleanup.
        FormLanden = new TFormLanden;
        FormMaatschappij = new TFormMaatschappij;
        FormLokalen = new TFormLokalen;
        auto p = std::make_unique<ScriptedPort>();
        // The pointer is taken before std::move hands ownership to the link.
        port = p.get();
        serialLink().setPort(std::move(p));
        serialLink().settings = [] { return LinkSettings{0, 0}; };
    }
    void cleanup()
    {
        // The forms are deleted and their globals nulled before the data goes, the reverse order
        // of init.
        delete FormLokalen;
        delete FormMaatschappij;
        delete FormLanden;
        FormLokalen = nullptr;
        FormMaatschappij = nullptr;
        FormLanden = nullptr;
        data.reset();
    }

    void deviceControlsByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("shown");
        // Types 0, 4 and 5 show the device controls. Types 1, 2, 3 and 6 hide them.
        for (int t : {0, 4, 5})
            QTest::addRow("type %d", t) << t << true;
        for (int t : {1, 2, 3, 6})
            QTest::addRow("type %d", t) << t << false;
    }
    void deviceControlsByType()
    {
        QFETCH(int, type);
        QFETCH(bool, shown);
        setSoftwareType(type);
        TFormMaatschappij &f = *FormMaatschappij;
        f.show();
        for (QWidget *w : QList<QWidget *>{f.SpeedButton7, f.SpeedButton8, f.Label7, f.DBEdit9, f.SpeedButton10})
            QCOMPARE(!w->isHidden(), shown);
        // These hold for every type: the second group box and BitBtn3 stay hidden, and the name
        // field stays visible.
        QVERIFY(f.GroupBox2->isHidden());
        QVERIFY(f.BitBtn3->isHidden());
        QVERIFY(!f.DBEdit1->isHidden());
        f.reject();
    }

    void captions()
    {
        TFormMaatschappij &f = *FormMaatschappij;
        f.show();
        QCOMPARE(f.windowTitle(), LangString(64));
        QCOMPARE(f.SpeedButton7->text(), LangString(65));
        QCOMPARE(f.SpeedButton8->text(), LangString(66));
        const QList<QLabel *> labels{f.Label1, f.Label2, f.Label3, f.Label4, f.Label5, f.Label6, f.Label7};
        // The labels take consecutive text numbers: Label1 gets 67, and Label7 gets 73.
        for (int i = 0; i < labels.size(); ++i)
            QCOMPARE(labels[i]->text(), LangString(67 + i));
        QCOMPARE(f.GroupBox2->title(), LangString(74));
        QCOMPARE(f.BitBtn2->text(), LangString(196));
        QCOMPARE(f.BitBtn3->text(), LangString(197));
        f.reject();
        FormLokalen->show();
        QCOMPARE(FormLokalen->windowTitle(), LangString(57));
        QCOMPARE(FormLokalen->butZetStandaard->text(), LangString(61));
        QVERIFY(FormLokalen->butPrint->isHidden());
        FormLokalen->reject();
        FormLanden->show();
        QCOMPARE(FormLanden->windowTitle(), LangString(52));
        QCOMPARE(FormLanden->butKiezen->text(), LangString(195));
        QVERIFY(FormLanden->butHelp->isHidden());
        FormLanden->reject();
    }

    void pincodeShownAsAsterisks()
    {
        setClub(QStringLiteral("0123"), QStringLiteral("654321"));
        TFormMaatschappij &f = *FormMaatschappij;
        f.show();
        // One '*' for each PIN character, so the six-digit code 654321 shows as six asterisks.
        QCOMPARE(f.DBEdit9->displayText(), QStringLiteral("******"));
        QVERIFY(f.DBEdit9->isReadOnly());
        // Typing into the read-only field must not start an edit or change the stored PIN code.
        QTest::keyClicks(f.DBEdit9, QStringLiteral("99"));
        QCOMPARE(club().state(), Cursor::State::Browse);
        QCOMPARE(club().text(QStringLiteral("Pincode")), QStringLiteral("654321"));
        f.reject();
    }

    void fieldsShowTheClub()
    {
        setClub(QStringLiteral("0123"), QStringLiteral("654321"));
        TFormMaatschappij &f = *FormMaatschappij;
        f.show();
        QCOMPARE(f.DBEdit6->text(), QStringLiteral("0123"));
        QCOMPARE(f.DBEdit1->text(), club().text(QStringLiteral("Naam1")));
        // The lookup box shows the name of the club's country, Belgium for the first club of fresh
        // data.
        QCOMPARE(f.DBLookupComboBox1->currentText(), QStringLiteral("Belgium"));
        f.reject();
    }

    // Escape on typed club data asks whether to save it.
    void escapeOnTypedClubDataAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("stored");
        // Yes closes the form and keeps the typed name. No closes it and restores the old name.
        // Cancel keeps the form open.
        QTest::newRow("Yes") << int(Answer::Yes) << false << "DE ZWALUW";
        QTest::newRow("No") << int(Answer::No) << false << "";
        QTest::newRow("Cancel") << int(Answer::Cancel) << true << "";
    }
    void escapeOnTypedClubDataAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, open);
        QFETCH(QString, stored);
        const QString before = club().text(QStringLiteral("Naam1"));
        TFormMaatschappij &f = *FormMaatschappij;
        f.show();
        // The old name is cleared first, so the field holds exactly the typed text.
        f.DBEdit1->clear();
        QTest::keyClicks(f.DBEdit1, QStringLiteral("DE ZWALUW"));
        ScriptedMessages shown;
        shown.answer(Answer(answer));
        QTest::keyClick(f.DBEdit1, Qt::Key_Escape);
        QCOMPARE(shown.texts(), QStringList{LangString(1200)});
        QCOMPARE(f.isVisible(), open);
        // In the Cancel case this closes the still-open form. In the other cases the form is
        // already closed.
        f.reject();
        // An empty expected value means the name from before the edit.
        QCOMPARE(club().text(QStringLiteral("Naam1")), stored.isEmpty() ? before : stored);
    }

    void readThenCloseOrOk_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("storedAfter");
        QTest::addRow("Cancel") << false << "0555";
        QTest::addRow("OK") << true << "0123";
    }
    void readThenCloseOrOk()
    {
        QFETCH(bool, ok);
        QFETCH(QString, storedAfter);
        setClub(QStringLiteral("0555"), QStringLiteral("654321"));
        TFormMaatschappij &f = *FormMaatschappij;
        f.show();
        // The same device reply as in the exchange test's specimen case. SpeedButton7 reads the
        // club number through the link set up in init.
        port->incoming = bytes({0x1B, 0x42, 0x00, 0x30, 0x31, 0x32, 0x33, 0x23});
        ScriptedMessages shown;
        f.SpeedButton7->click();
        QCOMPARE(port->written, bytes({0x1B, 0x41, 0x47, 0xA3}));
        QCOMPARE(shown.texts(), QStringList{LangString(78)});
        // The screen shows the read number before OK or Cancel decides whether it is stored.
        QCOMPARE(f.DBEdit6->text(), QStringLiteral("0123"));
        (ok ? f.BitBtn1 : f.BitBtn2)->click();
        // Either button closes the form. The result and the stored value show which button was
        // used.
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        QCOMPARE(club().state(), Cursor::State::Browse);
        QCOMPARE(club().text(QStringLiteral("ClubID")), storedAfter);
        QCOMPARE(stored("Maatschappij", "ClubID", club().id()).toString(), storedAfter);
    }

    void sendFromScreen()
    {
        setClub(QStringLiteral("0123"), QStringLiteral("654321"));
        FormMaatschappij->show();
        // One reply for each of the two frames sent by SpeedButton8.
        port->incoming = bytes({0x1B, 0x42, 0x00, 0x5D, 0x1B, 0x42, 0x00, 0x5D});
        ScriptedMessages shown;
        FormMaatschappij->SpeedButton8->click();
        // Only the club number frame and the start of the next frame are compared.
        QVERIFY(port->written.startsWith(bytes({0x1B, 0x41, 0x46, 0x30, 0x31, 0x32, 0x33, 0x68, 0x1B, 0x41, 0x48})));
        QCOMPARE(shown.texts(), QStringList{LangString(77)});
        FormMaatschappij->reject();
    }

    void countryChoiceThenCloseOrOk_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addRow("Cancel") << false;
        QTest::addRow("OK") << true;
    }
    void countryChoiceThenCloseOrOk()
    {
        QFETCH(bool, ok);
        const double before = club().number(QStringLiteral("LandID"));
        TFormMaatschappij &f = *FormMaatschappij;
        f.show();
        int chosen = -1;
        // The step is queued before the click, so it runs inside the country chooser's modal loop.
        whenModal([&chosen] {
            D1->TLanden->last();
            chosen = D1->TLanden->id();
            FormLanden->butKiezen->click();
        });
        // The click returns only after the chooser has closed. By then chosen holds the ID picked
        // in the step.
        f.SpeedButton1->click();
        QVERIFY(chosen > 0 && chosen != int(before));
        QCOMPARE(club().integer(QStringLiteral("LandID")), chosen);
        QCOMPARE(f.DBLookupComboBox1->currentText(), D1->TLanden->text(QStringLiteral("Land")));
        (ok ? f.BitBtn1 : f.BitBtn2)->click();
        // OK keeps the chosen country in the file. Cancel restores the one from before.
        const double after = ok ? double(chosen) : before;
        QCOMPARE(club().number(QStringLiteral("LandID")), after);
        QCOMPARE(stored("Maatschappij", "LandID", club().id()).toDouble(), after);
    }

    void countryChooserCancelledChangesNothing()
    {
        const double before = club().number(QStringLiteral("LandID"));
        // The chooser is cancelled from inside its own modal loop, after a move to the last
        // country.
        whenModal([] {
            D1->TLanden->last();
            FormLanden->butAnnuleren->click();
        });
        FormMaatschappij->show();
        FormMaatschappij->SpeedButton1->click();
        QCOMPARE(club().state(), Cursor::State::Browse);
        QCOMPARE(club().number(QStringLiteral("LandID")), before);
        FormMaatschappij->reject();
    }

    // A letter typed over the current country and then Cancel or the close
    // box: no country is renamed.
    void countryChooserCancelUndoesAnEdit_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addRow("Cancel") << false;
        QTest::addRow("close box") << true;
    }
    void countryChooserCancelUndoesAnEdit()
    {
        QFETCH(bool, closeBox);
        FormLanden->show();
        D1->TLanden->first();
        const int first = D1->TLanden->id();
        const QString name = D1->TLanden->text(QStringLiteral("Land"));
        QVERIFY(D1->TLanden->edit());
        // This edits the current country's name while the chooser is open, without posting it.
        D1->TLanden->setValue(QStringLiteral("Land"), QStringLiteral("B"));
        if (closeBox)
            FormLanden->close();
        else
            FormLanden->butAnnuleren->click();
        QCOMPARE(D1->TLanden->state(), Cursor::State::Browse);
        // Both the file and the cursor keep the old name after Cancel or the close box.
        QCOMPARE(stored("Landen", "Land", first).toString(), name);
        QCOMPARE(D1->TLanden->text(QStringLiteral("Land")), name);
    }

    void countryAddedByInsertOrDownPastTheEnd_data()
    {
        QTest::addColumn<int>("key");
        QTest::addRow("Insert") << int(Qt::Key_Insert);
        QTest::addRow("Down on the last row") << int(Qt::Key_Down);
    }
    void countryAddedByInsertOrDownPastTheEnd()
    {
        QFETCH(int, key);
        const int before = rows("Landen");
        FormLanden->show();
        D1->TLanden->last();
        FormLanden->gridLanden->setFocus();
        // Both Insert and Down on the last row put the cursor in Insert state.
        QTest::keyClick(FormLanden->gridLanden, Qt::Key(key));
        QCOMPARE(D1->TLanden->state(), Cursor::State::Insert);
        D1->TLanden->setValue(QStringLiteral("Land"), QStringLiteral("Atlantis"));
        // Choosing posts the new country, so the row count rises by one.
        FormLanden->butKiezen->click();
        QCOMPARE(rows("Landen"), before + 1);
        QCOMPARE(D1->TLanden->text(QStringLiteral("Land")), QStringLiteral("Atlantis"));
    }

    void unusedCountryDeletedAfterTheQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addRow("Yes") << true;
        QTest::addRow("No") << false;
    }
    void unusedCountryDeletedAfterTheQuestion()
    {
        QFETCH(bool, yes);
        // A country that no club uses, so the chooser may delete it after asking.
        QVERIFY(D1->TLanden->append());
        D1->TLanden->setValue(QStringLiteral("Land"), QStringLiteral("Atlantis"));
        QVERIFY(D1->TLanden->post());
        const int before = rows("Landen");
        FormLanden->show();
        QVERIFY(D1->TLanden->locate(QStringLiteral("Land"), QStringLiteral("Atlantis")));
        ScriptedMessages shown;
        shown.answer(yes ? Answer::Yes : Answer::No);
        // Ctrl+Delete in the grid asks before deleting.
        QTest::keyClick(FormLanden->gridLanden, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().buttons, Buttons::YesNo);
        QVERIFY(shown.lastText().contains(QStringLiteral("Atlantis")));
        QCOMPARE(rows("Landen"), yes ? before - 1 : before);
    }

    void countryInUseIsNotDeleted()
    {
        D1->TLanden->first();
        const int used = D1->TLanden->id();
        QVERIFY(club().edit());
        club().setValue(QStringLiteral("LandID"), used);
        club().setValue(QStringLiteral("Naam1"), QStringLiteral("North"));
        QVERIFY(club().post());
        FormLanden->show();
        QVERIFY(D1->TLanden->locate(QStringLiteral("ID"), used));
        const int before = rows("Landen");
        ScriptedMessages shown;
        // Every question would be answered Yes, yet a country that a club uses stays. The one
        // message shown names that club.
        shown.setDefaultAnswer(Answer::Yes);
        QTest::keyClick(FormLanden->gridLanden, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(rows("Landen"), before);
        QCOMPARE(shown.shown.size(), 1);
        QVERIFY2(shown.lastText().contains(QStringLiteral("club North")), qPrintable(shown.lastText()));
    }

    void overviewReturnsToDefaultClub()
    {
        const int first = club().id();
        const int second = addClub(QStringLiteral("Second"), QStringLiteral("0002"), QStringLiteral("222222"));
        TFormLokalen &f = *FormLokalen;
        f.show();
        // The current club is the second one, from addClub, so its ID becomes the stored default.
        f.butZetStandaard->click();
        QCOMPARE(stored("settings", "HuidigLokaal", D1->TSettings->id()).toInt(), second);
        QVERIFY(club().locate(QStringLiteral("ID"), first));
        // Close returns the cursor from the first club to the default club.
        f.butClose->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(club().id(), second);

        // Escape closes it the same way.
        QVERIFY(club().locate(QStringLiteral("ID"), first));
        f.show();
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(club().id(), second);
    }

    // "Activate" says which club is now the default, and the overview marks it.
    void activateSaysAndMarksTheDefaultClub()
    {
        ScriptedMessages shown;
        const int second = addClub(QStringLiteral("Second"), QStringLiteral("0002"), QStringLiteral("222222"));
        TFormLokalen &f = *FormLokalen;
        f.show();
        // The second club's row, current after addClub, is not marked before Activate.
        const int secondRow = club().currentRow();
        QVERIFY(!f.DBGrid1->isMarkedRow(secondRow));
        f.butZetStandaard->click();
        QCOMPARE(club().id(), second);
        QCOMPARE(shown.texts(), QStringList{LangString(61) + QStringLiteral(": Second")});
        QVERIFY(f.DBGrid1->isMarkedRow(secondRow));
        // Exactly one row is marked, the default club's row.
        for (int row = 0; row < club().rowCount(); ++row)
            QCOMPARE(f.DBGrid1->isMarkedRow(row), row == secondRow);
        f.reject();
    }

    void overviewNewClubThroughClubScreen()
    {
        // The step is queued before the click, so it fills in the club screen that butNieuw opens
        // as a modal dialog.
        whenModal([] {
            FormMaatschappij->DBEdit6->setText(QString());
            QTest::keyClicks(FormMaatschappij->DBEdit6, QStringLiteral("0777"));
            FormMaatschappij->BitBtn1->click();
        });
        FormLokalen->show();
        FormLokalen->butNieuw->click();
        QCOMPARE(rows("Maatschappij"), 2);
        QCOMPARE(club().text(QStringLiteral("ClubID")), QStringLiteral("0777"));
        // The new club was stored with the PIN code a new record gets.
        QCOMPARE(stored("Maatschappij", "Pincode", club().id()).toString(), QStringLiteral("481537"));
        FormLokalen->reject();
    }

    // Alt+N from the club list does what a click on New does: a new club,
    // also while the list has the focus (the club screen taking the window
    // is no exit from the list that drops the new record).
    void overviewAltNMakesANewClub()
    {
        FormLokalen->show();
        FormLokalen->activateWindow();
        // The form must be the active window before the Alt+N key is sent to it.
        QVERIFY(QTest::qWaitForWindowActive(FormLokalen));
        FormLokalen->DBGrid1->setFocus();
        const int first = club().id();
        Cursor::State stateInScreen = Cursor::State::Inactive;
        // A repeating 20 ms timer is used instead of whenModal, and it acts only once the club
        // screen is visible. The step then stops the timer, so it runs once.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!FormMaatschappij->isVisible())
                return;
            poll.stop();
            // Records the cursor state while the club screen is open. It must be Insert, a new
            // record.
            stateInScreen = club().state();
            QTest::keyClicks(FormMaatschappij->DBEdit1, QStringLiteral("NIEUWE CLUB"));
            FormMaatschappij->BitBtn1->click();
        });
        poll.start();
        QTest::keyClick(FormLokalen, Qt::Key_N, Qt::AltModifier);
        // QTRY_COMPARE keeps processing events until the new club has been posted.
        QTRY_COMPARE(rows("Maatschappij"), 2);
        QCOMPARE(stateInScreen, Cursor::State::Insert);
        QVERIFY(club().locate(QStringLiteral("ID"), first));
        // The first club keeps its name, so the typed name went into the new record.
        QVERIFY(club().text(QStringLiteral("Naam1")) != QStringLiteral("NIEUWE CLUB"));
        FormLokalen->reject();
    }

    void overviewNewClubCancelled()
    {
        whenModal([] { FormMaatschappij->BitBtn2->click(); });
        FormLokalen->show();
        FormLokalen->butNieuw->click();
        // Cancelling the club screen drops the new record, and the cursor is back in Browse state.
        QCOMPARE(rows("Maatschappij"), 1);
        QCOMPARE(club().state(), Cursor::State::Browse);
        FormLokalen->reject();
    }

    void overviewDeleteAsks()
    {
        addClub(QStringLiteral("Second"), QStringLiteral("0002"), QStringLiteral("222222"));
        ScriptedMessages shown;
        // The first Delete is answered No and keeps both clubs. The second is answered Yes and
        // removes one.
        shown.answer(Answer::No);
        FormLokalen->show();
        FormLokalen->butWissen->click();
        QCOMPARE(rows("Maatschappij"), 2);
        shown.answer(Answer::Yes);
        FormLokalen->butWissen->click();
        QCOMPARE(rows("Maatschappij"), 1);
        QCOMPARE(shown.shown.size(), 2);
        QCOMPARE(shown.shown.at(1).caption, LangString(63));
        // It names the club, and Enter answers No.
        const QString named = shown.shown.at(1).text;
        // The question is the text of 62, a newline, then the club's line. If 62 has n characters,
        // a size above n + 4 leaves at least four characters after the newline.
        QVERIFY2(named.startsWith(LangString(62) + QLatin1Char('\n')) && named.size() > LangString(62).size() + 4,
                 qPrintable(named));
        // Enter answers No, so the delete happens only on an explicit Yes.
        QCOMPARE(shown.shown.at(1).defaultButton, std::optional<Answer>(Answer::No));
        FormLokalen->reject();
    }
};

QTEST_MAIN(TestClubScreens)
#include "tst_club_screens.moc"
