// The login at start-up and the password change.
#include "ModalDriver.h"
#include "ShellFixture.h"

#include "app/Login.h"
#include "app/Softwareinst.h"
#include "app/Wachtwoord.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class TestLogin : public QObject {
    Q_OBJECT
    ShellFixture f;

    // The stored password, read afresh from the settings.
    QString password() const { return settingValue(QStringLiteral("Wachtwoord")).toString(); }

private slots:
    void initTestCase() { f.create(); }
    void cleanupTestCase() { destroyForms(); }
    void init()
    {
        f.reset();
        // TypeSoftware 0, after reset's -1, means a software type is already chosen, so a login
        // does not ask for one.
        storeSetting(QStringLiteral("TypeSoftware"), 0);
    }
    void cleanup()
    {
        // Both screens are hidden so that each show() starts them anew.
        FormLogin->hide();
        FormWachtwoord->hide();
    }

    void loginStartsFilledIn()
    {
        // Before any show the field already holds the stored password, masked.
        QCOMPARE(FormLogin->Edit1->text(), QStringLiteral("tomelu"));
        QCOMPARE(FormLogin->Edit1->echoMode(), QLineEdit::Password);
        FormLogin->show();
        QCOMPARE(FormLogin->Edit1->text(), QStringLiteral("tomelu"));
        QCOMPARE(FormLogin->windowTitle(), LangString(54));
        QVERIFY(FormLogin->BitBtn3->isHidden());
    }

    // Enter on the focused Cancel cancels: no check of the password.
    void enterOnCancelCancels()
    {
        FormLogin->show();
        // The window must be active for the key press to reach the focused button.
        FormLogin->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FormLogin));
        FormLogin->Edit1->setText(QStringLiteral("wrong"));
        FormLogin->BitBtn2->setFocus();
        // Return on the focused Cancel presses that button, not OK.
        QTest::keyClick(FormLogin->BitBtn2, Qt::Key_Return);
        QTRY_VERIFY(!FormLogin->isVisible());
        QCOMPARE(FormLogin->result(), int(QDialog::Rejected));
        QVERIFY(f.messages.shown.isEmpty()); // no "password not correct"
    }

    void wrongPasswordEmptiesTheBox()
    {
        FormLogin->show();
        // Case counts: "Tomelu" is refused, the field is emptied, and message 56 appears under the
        // login's title.
        FormLogin->Edit1->setText(QStringLiteral("Tomelu"));
        FormLogin->BitBtn1->click();
        QVERIFY(FormLogin->isVisible());
        QCOMPARE(FormLogin->Edit1->text(), QString());
        QCOMPARE(f.messages.texts(), QStringList({LangString(56)}));
        QCOMPARE(f.messages.shown.first().caption, LangString(54));

        FormLogin->Edit1->setText(QStringLiteral("tomelu"));
        FormLogin->BitBtn1->click();
        QVERIFY(!FormLogin->isVisible());
        QCOMPARE(FormLogin->result(), int(QDialog::Accepted));
        // The stored password is put back so later tests find the field as it starts.
        FormLogin->Edit1->setText(QStringLiteral("tomelu"));
    }

    void firstLoginLeadsToSoftwareType()
    {
        // -1 means no software type is chosen yet, so the login opens the type chooser.
        storeSetting(QStringLiteral("TypeSoftware"), -1);
        ModalDriver driver;
        // The driver picks the first type and confirms; no input prompt may appear along the way.
        driver.then([](QWidget *) {
            SoftWareKiezen->items[0]->setChecked(true);
            SoftWareKiezen->butOK->click();
        });
        FormLogin->show();
        FormLogin->BitBtn1->click();
        QCOMPARE(driver.seen, QStringList({"SoftWareKiezen"}));
        QVERIFY(f.messages.inputPrompts.isEmpty());
        QCOMPARE(D1->softwareType(), 0);
        QCOMPARE(FormLogin->result(), int(QDialog::Accepted));
    }

    void laterLoginSkipsSoftwareType()
    {
        ModalDriver driver;
        FormLogin->show();
        FormLogin->BitBtn1->click();
        // 50 ms is about five of the driver's 10 ms polls, so a chooser that did open would have
        // been recorded.
        QTest::qWait(50);
        QVERIFY(driver.seen.isEmpty());
        QCOMPARE(FormLogin->result(), int(QDialog::Accepted));
    }

    void passwordRules_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("new1");
        QTest::addColumn<QString>("new2");
        // The expected message number, or 0 when the change is accepted.
        QTest::addColumn<int>("message"); // 0: accepted
        QTest::addColumn<QString>("stored");
        QTest::newRow("accepted") << "tomelu" << "duif" << "duif" << 0 << "duif";
        QTest::newRow("repeat differs") << "tomelu" << "duiven" << "duiven1" << 186 << "tomelu";
        QTest::newRow("differs in case") << "tomelu" << "Duiven" << "duiven" << 186 << "tomelu";
        // The repeat and the length are checked before the old password: a wrong old one with a
        // mismatch still gives 186, with a short one 188.
        QTest::newRow("mismatch before wrong old") << "wrong" << "duiven" << "duiven1" << 186 << "tomelu";
        // Three characters is too short; twenty, below, is still allowed.
        QTest::newRow("three characters") << "tomelu" << "abc" << "abc" << 188 << "tomelu";
        QTest::newRow("short before wrong old") << "wrong" << "abc" << "abc" << 188 << "tomelu";
        QTest::newRow("wrong old") << "Tomelu" << "duiven" << "duiven" << 189 << "tomelu";
        // Repeating the old password is accepted and stores it unchanged.
        QTest::newRow("same as old") << "tomelu" << "tomelu" << "tomelu" << 0 << "tomelu";
        QTest::newRow("twenty characters")
            << "tomelu" << "abcdefghijklmnopqrst" << "abcdefghijklmnopqrst" << 0 << "abcdefghijklmnopqrst";
    }
    void passwordRules()
    {
        QFETCH(QString, old);
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        QFETCH(int, message);
        QFETCH(QString, stored);
        FormWachtwoord->show();
        FormWachtwoord->EditOud->setText(old);
        FormWachtwoord->EditNieuw1->setText(new1);
        FormWachtwoord->EditNieuw2->setText(new2);
        FormWachtwoord->BitBtn1->click();
        QCOMPARE(password(), stored);
        if (message == 0) {
            QVERIFY(f.messages.shown.isEmpty());
            QCOMPARE(FormWachtwoord->result(), int(QDialog::Accepted));
            QVERIFY(!FormWachtwoord->isVisible());
            return;
        }
        // On refusal exactly one message appears, under title 187, and both new fields are
        // emptied; the old field is emptied only when it was the wrong one, message 189.
        QCOMPARE(f.messages.texts(), QStringList({LangString(message)}));
        QCOMPARE(f.messages.shown.first().caption, LangString(187));
        QVERIFY(FormWachtwoord->isVisible());
        QCOMPARE(FormWachtwoord->EditNieuw1->text(), QString());
        QCOMPARE(FormWachtwoord->EditNieuw2->text(), QString());
        QCOMPARE(FormWachtwoord->EditOud->text(), message == 189 ? QString() : old);
    }

    void showEmptiesTheBoxes()
    {
        FormWachtwoord->EditOud->setText(QStringLiteral("x"));
        FormWachtwoord->EditNieuw1->setText(QStringLiteral("y"));
        FormWachtwoord->show();
        QCOMPARE(FormWachtwoord->EditOud->text(), QString());
        QCOMPARE(FormWachtwoord->EditNieuw1->text(), QString());
        QCOMPARE(FormWachtwoord->windowTitle(), LangString(182));
    }

    // A longer password is cut to the field's 20 characters where it is
    // typed, so the user is never held to a password he did not see stored.
    void longPasswordIsCutWhereTyped()
    {
        // 25 characters are typed; the fields hold 20, so "abcdefghijklmnopqrst" is stored.
        const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxy");
        FormWachtwoord->show();
        FormWachtwoord->EditOud->setText(QStringLiteral("tomelu"));
        FormWachtwoord->EditNieuw1->setText(typed);
        FormWachtwoord->EditNieuw2->setText(typed);
        FormWachtwoord->BitBtn1->click();
        QCOMPARE(password(), typed.left(20));

        FormLogin->show();
        // The login field cuts the same 25 characters to the same 20, so typing the long password
        // still logs in.
        FormLogin->Edit1->setText(typed);
        FormLogin->BitBtn1->click();
        QCOMPARE(FormLogin->result(), int(QDialog::Accepted));
        FormLogin->Edit1->setText(QStringLiteral("tomelu"));
    }

    void cancelChangesNothing()
    {
        FormWachtwoord->show();
        FormWachtwoord->EditOud->setText(QStringLiteral("tomelu"));
        FormWachtwoord->EditNieuw1->setText(QStringLiteral("duiven"));
        FormWachtwoord->EditNieuw2->setText(QStringLiteral("duiven"));
        // Cancel leaves the stored password as it was, even with matching new fields.
        FormWachtwoord->BitBtn2->click();
        QCOMPARE(password(), QStringLiteral("tomelu"));
    }
};

// The program's own application object runs these tests, through the fixture's macro.
SHELL_TEST_MAIN(TestLogin)
#include "tst_login.moc"
