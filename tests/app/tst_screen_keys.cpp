// The keyboard as a user drives the screens: Tab in reading order and out
// of the remark, Enter on the main menu and in the dialogs.
#include "ShellFixture.h"
#include "ModalDriver.h"

#include "app/Main.h"
#include "app/Settings.h"
#include "rings/Spelerdetail.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

class TestScreenKeys : public QObject {
    Q_OBJECT
    ShellFixture f;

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
    void cleanup()
    {
        FormSpeler->hide();
        FormSettings->hide();
        FormMain->hide();
    }

    void fancierScreenTabsInReadingOrder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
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
        QTest::keyClick(FormSpeler->DBMemo1, Qt::Key_Tab);
        QVERIFY(!FormSpeler->DBMemo1->hasFocus());
        QCOMPARE(FormSpeler->DBMemo1->toPlainText(), before);
    }

    void enterPressesTheFocusedMenuButton()
    {
        ModalDriver driver; // closes the screen the button opens
        showActive(FormMain);
        QSignalSpy opening(FormMain, &TFormMain::opening);
        FormMain->butLokalen->setFocus();
        QTest::keyClick(FormMain->butLokalen, Qt::Key_Return);
        QTRY_COMPARE(opening.count(), 1);
        QCOMPARE(opening.first().first().value<MainScreen>(), MainScreen::Lokalen);
    }

    // Whichever button has the focus, Enter in a dialog is its default button.
    void enterInADialogPressesItsDefaultButton()
    {
        showActive(FormSettings);
        FormSettings->SpeedButton2->setFocus(); // "Check portal"
        QTest::keyClick(FormSettings->SpeedButton2, Qt::Key_Return);
        QCOMPARE(f.connectionTests, 0);
        QVERIFY(!FormSettings->isVisible()); // OK closed it
        QCOMPARE(FormSettings->result(), int(QDialog::Accepted));
    }
};

SHELL_TEST_MAIN(TestScreenKeys)
#include "tst_screen_keys.moc"
