// The two PIN code dialogs: the current code opens the second step, a
// wrong one ends the change; the new code is checked, stored and logged;
// the club screen still shows only "*" characters.
#include "club/ClubFixture.h"
#include "common/ScriptedMessages.h"
#include "base/Strings.h"
#include "club/Landen.h"
#include "club/Maatschappij.h"
#include "pincode/Pincode1.h"
#include "pincode/Pincode2.h"
#include "ui/DBGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace ClubFixture;

// `init()` creates the forms in the globals through which they reach one another, and `cleanup()`
// deletes them in reverse order. A click on the club screen opens `FormPincode1`, which can open
// `FormPincode2`.
class TestPincodeScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TempData> data;
    Cursor &club() { return *D1->TMaatschappij; }

private slots:
    void init()
    {
        data = std::make_unique<TempData>();
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        // Set before the forms are built.
        setSoftwareType(0);
        club().first();
        FormLanden = new TFormLanden;
        FormMaatschappij = new TFormMaatschappij;
        FormPincode1 = new TFormPincode1;
        FormPincode2 = new TFormPincode2;
    }
    void cleanup()
    {
        delete FormPincode2;
        delete FormPincode1;
        delete FormMaatschappij;
        delete FormLanden;
        // Nulling the globals keeps the next test from reaching a deleted form.
        FormPincode2 = nullptr;
        FormPincode1 = nullptr;
        FormMaatschappij = nullptr;
        FormLanden = nullptr;
        data.reset();
    }

    void captions()
    {
        FormPincode1->show();
        QCOMPARE(FormPincode1->windowTitle(), LangString(96));
        QCOMPARE(FormPincode1->Label1->text(), LangString(97));
        QCOMPARE(FormPincode1->BitBtn2->text(), LangString(196));
        FormPincode1->reject();
        FormPincode2->show();
        QCOMPARE(FormPincode2->windowTitle(), LangString(99));
        QCOMPARE(FormPincode2->Label1->text(), LangString(100));
        QCOMPARE(FormPincode2->Label3->text(), LangString(101));
        // Column 0 of the log grid holds the code, as `changeFromClubScreen` shows.
        QCOMPARE(FormPincode2->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), LangString(102));
        QCOMPARE(FormPincode2->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), LangString(103));
        FormPincode2->reject();
    }

    void editEmptiedOnEveryShow()
    {
        for (QDialog *d : QList<QDialog *>{FormPincode1, FormPincode2}) {
            // Both dialogs name their field "Edit1", so the same loop serves both.
            QLineEdit *edit = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            d->show();
            QTest::keyClicks(edit, QStringLiteral("12"));
            d->reject();
            d->show();
            QCOMPARE(edit->text(), QString());
            d->reject();
        }
    }

    void wrongCurrentCodeEndsTheChange()
    {
        ScriptedMessages shown;
        bool secondShown = false;
        // A zero-delay timer runs only once an event loop turns. If the OK click opened
        // `FormPincode2` modally, the timer would find it visible and close it. `secondShown`
        // staying false proves the second step never opened.
        QTimer::singleShot(0, [&secondShown] {
            secondShown = FormPincode2->isVisible();
            FormPincode2->reject();
        });
        FormPincode1->show();
        QTest::keyClicks(FormPincode1->Edit1, QStringLiteral("481538"));
        FormPincode1->BitBtn1->click();
        QCOMPARE(shown.texts(), QStringList{LangString(98)});
        // The wrong code is reported as a plain message, not an error.
        QCOMPARE(shown.shown.at(0).kind, ScriptedMessages::Shown::Plain);
        QVERIFY(!FormPincode1->isVisible());
        QCOMPARE(FormPincode1->result(), int(QDialog::Rejected));
        // Lets the timer run if no dialog loop ran it earlier.
        QCoreApplication::processEvents();
        QVERIFY(!secondShown);
        QCOMPARE(rows("logboek"), 0);
    }

    // From the club screen's "...": the default code, then the user's own.
    void changeFromClubScreen()
    {
        ScriptedMessages shown;
        FormMaatschappij->show();
        // Each timer runs inside the event loop of the dialog opened by the preceding click. The
        // outer timer types the current code into `FormPincode1` and clicks OK, which opens
        // `FormPincode2`. The inner timer, queued before that click, then runs inside
        // `FormPincode2` and enters the new code.
        QTimer::singleShot(0, [] {
            QTest::keyClicks(FormPincode1->Edit1, QStringLiteral("481537"));
            QTimer::singleShot(0, [] {
                QTest::keyClicks(FormPincode2->Edit1, QStringLiteral("654321"));
                FormPincode2->BitBtn1->click();
            });
            FormPincode1->BitBtn1->click();
        });
        // This click returns only after both dialogs have closed.
        FormMaatschappij->SpeedButton10->click();
        QVERIFY(shown.texts().isEmpty());
        QCOMPARE(FormPincode1->result(), int(QDialog::Accepted));
        QVERIFY(!FormPincode1->isVisible() && !FormPincode2->isVisible());
        QCOMPARE(stored("Maatschappij", "Pincode", club().id()).toString(), QStringLiteral("654321"));
        QCOMPARE(rows("logboek"), 1);
        QAbstractItemModel *log = FormPincode2->DBGrid1->model();
        QCOMPARE(log->rowCount(), 1);
        QCOMPARE(log->index(0, 0).data().toString(), QStringLiteral("654321"));
        QCOMPARE(D1->TLogboek->value(QStringLiteral("Datum")).toDate(), QDate::currentDate());
        // Six digits show as six "*" characters, not as the code.
        QCOMPARE(FormMaatschappij->DBEdit9->displayText(), QStringLiteral("******"));
        // Closing the club screen without saving does not undo the stored code.
        FormMaatschappij->reject();
        QCOMPARE(stored("Maatschappij", "Pincode", club().id()).toString(), QStringLiteral("654321"));
    }

    void refusedNewCodeKeepsDialogOpen_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("text");
        QTest::addRow("five") << "12345" << 104;
        QTest::addRow("a letter") << "12a456" << 105;
        QTest::addRow("a sign") << "+12345" << 105;
    }
    void refusedNewCodeKeepsDialogOpen()
    {
        QFETCH(QString, code);
        QFETCH(int, text);
        ScriptedMessages shown;
        FormPincode2->show();
        QTest::keyClicks(FormPincode2->Edit1, code);
        FormPincode2->BitBtn1->click();
        QCOMPARE(shown.texts(), QStringList{LangString(text)});
        QVERIFY(FormPincode2->isVisible());
        QCOMPARE(rows("logboek"), 0);
        QCOMPARE(stored("Maatschappij", "Pincode", club().id()).toString(), QStringLiteral("481537"));
        // The wrong code is selected: typing replaces it.
        QCOMPARE(FormPincode2->Edit1->selectedText(), code);
        QTest::keyClicks(FormPincode2->Edit1, QStringLiteral("654321"));
        QCOMPARE(FormPincode2->Edit1->text(), QStringLiteral("654321"));
        FormPincode2->reject();
    }

    // The field takes no more than the code's six digits.
    void codeFieldTakesSixCharacters()
    {
        FormPincode2->show();
        QTest::keyClicks(FormPincode2->Edit1, QStringLiteral("1234567"));
        // The seventh digit is dropped.
        QCOMPARE(FormPincode2->Edit1->text(), QStringLiteral("123456"));
        FormPincode2->reject();
    }

    void cancelWritesNothing()
    {
        FormPincode2->show();
        QTest::keyClicks(FormPincode2->Edit1, QStringLiteral("654321"));
        // `BitBtn2` closes the dialog without storing anything.
        FormPincode2->BitBtn2->click();
        QCOMPARE(FormPincode2->result(), int(QDialog::Rejected));
        QCOMPARE(rows("logboek"), 0);
        QCOMPARE(stored("Maatschappij", "Pincode", club().id()).toString(), QStringLiteral("481537"));
    }

    void failedClubSaveKeepsDialogOpen()
    {
        ScriptedMessages shown;
        // The dialog catches the `StoreError` from the club save and shows it as one error message
        // while staying open. The log grid stays empty.
        club().beforePost = [](Cursor &) { throw StoreError(QStringLiteral("disk full")); };
        FormPincode2->show();
        QTest::keyClicks(FormPincode2->Edit1, QStringLiteral("654321"));
        FormPincode2->BitBtn1->click();
        club().beforePost = nullptr;
        QVERIFY(FormPincode2->isVisible());
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.at(0).kind, ScriptedMessages::Shown::Error);
        QCOMPARE(rows("logboek"), 0);
        QCOMPARE(FormPincode2->DBGrid1->model()->rowCount(), 0);
        FormPincode2->reject();
    }
};

// The dialogs are widgets, so a full application object is needed.
QTEST_MAIN(TestPincodeScreens)
#include "tst_pincode_screens.moc"
