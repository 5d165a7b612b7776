// The keyboard as a user drives the screens: Tab in reading order and out
// of the remark, Enter on the main menu and in the dialogs.
#include "ShellFixture.h"
#include "ModalDriver.h"

#include "app/Main.h"
#include "app/Settings.h"
#include "app/Wachtwoord.h"
#include "data/Data1.h"
#include "rings/Genringen.h"
#include "rings/Spelerdetail.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

class TestScreenKeys : public QObject {
    Q_OBJECT
    ShellFixture f;

    // Keys reach a window only when it is active, so each test waits for that before typing.
    static void showActive(QWidget *w)
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void initTestCase() { f.create(); }
    void cleanupTestCase() { destroyForms(); }
    void init() { f.reset(); }
    // Each screen the tests show is hidden, so the next test starts by showing it afresh.
    void cleanup()
    {
        FormSpeler->hide();
        FormSettings->hide();
        FormWachtwoord->hide();
        FormMain->hide();
    }

    void fancierScreenTabsInReadingOrder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Each row gives the field that has focus and the one Tab must move it to; postcode goes
        // to DBEdit7, not DBEdit5, so the object numbers do not give the order.
        QTest::newRow("licence to name") << "DBEdit1" << "DBEdit2";
        QTest::newRow("postcode to town") << "DBEdit4" << "DBEdit7";
        QTest::newRow("town to country") << "DBEdit7" << "DBLookupComboBox1";
        QTest::newRow("phone to phone") << "DBEdit5" << "DBEdit8";
        QTest::newRow("coordinates to remark") << "DBEdit9" << "DBMemo1";
    }
    void fancierScreenTabsInReadingOrder()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        showActive(FormSpeler);
        auto *start = FormSpeler->findChild<QWidget *>(from);
        QVERIFY(start);
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Tab);
        QVERIFY(FormSpeler->focusWidget());
        QCOMPARE(FormSpeler->focusWidget()->objectName(), to);
    }

    void tabLeavesTheRemark()
    {
        showActive(FormSpeler);
        FormSpeler->DBMemo1->setFocus();
        const QString before = FormSpeler->DBMemo1->toPlainText();
        // In a plain text edit Tab could type a tab character; the unchanged text shows it moved
        // the focus instead.
        QTest::keyClick(FormSpeler->DBMemo1, Qt::Key_Tab);
        QVERIFY(!FormSpeler->DBMemo1->hasFocus());
        QCOMPARE(FormSpeler->DBMemo1->toPlainText(), before);
    }

    void enterPressesTheFocusedMenuButton()
    {
        ModalDriver driver; // closes the screen the button opens
        showActive(FormMain);
        // Records each opening signal with the MainScreen it announces.
        QSignalSpy opening(FormMain, &TFormMain::opening);
        FormMain->butLokalen->setFocus();
        QTest::keyClick(FormMain->butLokalen, Qt::Key_Return);
        // QTRY waits because the opening need not happen within the key press itself.
        QTRY_COMPARE(opening.count(), 1);
        QCOMPARE(opening.first().first().value<MainScreen>(), MainScreen::Lokalen);
    }

    // Enter on a button presses that button, not the dialog's default.
    void enterOnAFocusedButtonPressesIt()
    {
        showActive(FormSettings);
        FormSettings->SpeedButton2->setFocus(); // "Check portal"
        QTest::keyClick(FormSettings->SpeedButton2, Qt::Key_Return);
        // One connection test started and the screen still open: Enter pressed only the focused
        // button.
        QTRY_COMPARE(f.connectionTests, 1);
        QVERIFY(FormSettings->isVisible());
    }

    void enterOnCancelOfThePasswordDialogChangesNothing()
    {
        showActive(FormWachtwoord);
        // The old password typed here is the stored one, which must still be stored after the
        // dialog is left.
        FormWachtwoord->EditOud->setText(QStringLiteral("tomelu"));
        FormWachtwoord->EditNieuw1->setText(QStringLiteral("secret"));
        FormWachtwoord->EditNieuw2->setText(QStringLiteral("secret"));
        FormWachtwoord->BitBtn2->setFocus();
        QTest::keyClick(FormWachtwoord->BitBtn2, Qt::Key_Return);
        QTRY_VERIFY(!FormWachtwoord->isVisible());
        // Rejected shows the dialog was left as if cancelled.
        QCOMPARE(FormWachtwoord->result(), int(QDialog::Rejected));
        QCOMPARE(D1->TSettings->text(QStringLiteral("Wachtwoord")), QStringLiteral("tomelu"));
    }

    // Enter in any field of the fancier screen is OK: it saves and closes,
    // and never starts a device exchange.
    void enterInAFancierFieldPressesOk_data()
    {
        QTest::addColumn<QString>("field");
        for (const char *name : {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit7", "DBEdit5", "DBEdit9"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void enterInAFancierFieldPressesOk()
    {
        QFETCH(QString, field);
        // A new fancier record is started, so the screen works on new data.
        QVERIFY(D1->TSpeler->insert());
        showActive(FormSpeler);
        // The name is typed in lower case; the later locate finds it in capitals, so the name
        // field changes it.
        QTest::keyClicks(FormSpeler->DBEdit2, QStringLiteral("peeters jan"));
        auto *edit = FormSpeler->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(f.messages.shown.isEmpty()); // no "Current data will be erased!"
        QTRY_VERIFY(!FormSpeler->isVisible());
        QCOMPARE(FormSpeler->result(), int(QDialog::Accepted));
        QVERIFY(D1->TSpeler->locate(QStringLiteral("Naam"), QStringLiteral("PEETERS JAN")));
        // Removed so the next row starts without this fancier.
        QVERIFY(D1->TSpeler->remove());
    }

    // Escape or the close box on typed work asks whether to save it; the
    // screen's Cancel button still drops it without a question.
    void closingTypedWorkAsks_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("saved");
        // Yes closes and saves, No closes without saving, Cancel keeps the screen open with the
        // typed text.
        QTest::newRow("Escape, Yes") << false << int(Answer::Yes) << false << true;
        QTest::newRow("Escape, No") << false << int(Answer::No) << false << false;
        QTest::newRow("Escape, Cancel") << false << int(Answer::Cancel) << true << false;
        QTest::newRow("close box, Yes") << true << int(Answer::Yes) << false << true;
        QTest::newRow("close box, Cancel") << true << int(Answer::Cancel) << true << false;
    }
    void closingTypedWorkAsks()
    {
        QFETCH(bool, closeBox);
        QFETCH(int, answer);
        QFETCH(bool, open);
        QFETCH(bool, saved);
        QVERIFY(D1->TSpeler->insert());
        showActive(FormSpeler);
        QTest::keyClicks(FormSpeler->DBEdit2, QStringLiteral("peeters jan"));
        f.messages.answer(Answer(answer));
        // close() takes the same path as the window's close box.
        if (closeBox)
            FormSpeler->close();
        else
            QTest::keyClick(FormSpeler->DBEdit2, Qt::Key_Escape);
        QCOMPARE(f.messages.shown.size(), 1);
        // The question is LangString(1200) with Yes, No and Cancel.
        QCOMPARE(f.messages.shown.first().text, LangString(1200));
        QCOMPARE(f.messages.shown.first().buttons, Buttons::YesNoCancel);
        QCOMPARE(FormSpeler->isVisible(), open);
        if (open)
            QCOMPARE(FormSpeler->DBEdit2->text(), QStringLiteral("PEETERS JAN"));
        FormSpeler->BitBtn2->click(); // Cancel: no question, the edit goes
        // Still one message: the Cancel button asked nothing.
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(!FormSpeler->isVisible());
        // The fancier is found only when the answer was Yes.
        QCOMPARE(D1->TSpeler->locate(QStringLiteral("Naam"), QStringLiteral("PEETERS JAN")), saved);
        if (saved)
            QVERIFY(D1->TSpeler->remove());
    }

    // A dialog left with the focus on a button opens again with it in a field.
    void dialogOpensWithTheFocusInAField()
    {
        showActive(FormGenereerRingen);
        FormGenereerRingen->BitBtn1->setFocus();
        // Hidden with the focus still on the button.
        FormGenereerRingen->hide();
        showActive(FormGenereerRingen);
        // On showing again the focus must be on a line edit, not on the button.
        QVERIFY(qobject_cast<QLineEdit *>(FormGenereerRingen->focusWidget()));
        FormGenereerRingen->hide();
    }

    // Escape on an untouched screen closes it without a question.
    void escapeWithoutChangesCloses()
    {
        showActive(FormSpeler);
        // Nothing was typed, so Escape closes at once.
        QTest::keyClick(FormSpeler->DBEdit2, Qt::Key_Escape);
        QVERIFY(!FormSpeler->isVisible());
        QVERIFY(f.messages.shown.isEmpty());
    }
};

SHELL_TEST_MAIN(TestScreenKeys)
#include "tst_screen_keys.moc"
