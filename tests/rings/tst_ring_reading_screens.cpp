// The fancier screen's reading, search and copy buttons, and the ring choice
// window, over a scripted device on the program's one link.
#include "AntennaScript.h"
#include "app/ModalDriver.h"
#include "common/ScriptedMessages.h"
#include "club/Kiesliefhebber.h"
#include "link/ScriptedDevice.h"
#include "rings/Genringen.h"
#include "rings/Kiesduif.h"
#include "rings/RingFixtures.h"
#include "rings/Ringlezen.h"
#include "rings/Spelerdetail.h"
#include "ui/DBGrid.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace fixtures;
using namespace ScriptedDevice;

namespace {
// Chip codes written as eight hex digits; pigeon() turns each one into the four raw bytes that the
// scripted antenna sends.
const QString A = QStringLiteral("0A0A0A0A"), B = QStringLiteral("0B0B0B0B");
QByteArray pigeon(const QString &code) { return QByteArray::fromHex(code.toLatin1()); }

// Picks a row of the choice window's grid with the mouse, then presses a button.
ModalDriver::Action choose(int row, bool ok)
{
    // The click lands in the centre of the row's column-1 cell, so the grid's current row moves as
    // it would for a user. Rows count from 0, so row 1 is the second ring.
    return [row, ok](QWidget *w) {
        auto *form = qobject_cast<TFormKiesDuif *>(w);
        QVERIFY(form);
        TDBGrid *grid = form->gridDuiven;
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        (ok ? form->butOK : form->butAnnuleren)->click();
    };
}
// Answers each showing of one dialog with the next action, counting its
// closings, so that a dialog shown again at once is answered again.
class DialogDriver {
public:
    // The timer polls every 5 ms, so it catches each showing of the dialog, including one opened
    // by exec() deep inside code that the test has called and cannot return from.
    explicit DialogDriver(QDialog *dialog) : dialog_(dialog)
    {
        QObject::connect(dialog, &QDialog::finished, [this] { ++closed_; });
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    QList<ModalDriver::Action> actions;
    // Counts the showings that were answered, not the closings.
    int shown() const { return answered_; }

private:
    void poll()
    {
        // Each showing is answered once. While the dialog is up, answered_ runs one ahead of
        // closed_, so a showing already answered but not yet finished is skipped. After finished
        // fires, the next showing is answered again.
        if (!dialog_->isVisible() || answered_ != closed_)
            return;
        ++answered_;
        // When the list of actions runs out, the showing is rejected, so an extra showing cannot
        // hang the test.
        ModalDriver::Action action = actions.isEmpty() ? ModalDriver::Action() : actions.takeFirst();
        QDialog *d = dialog_;
        // The action is posted rather than run here, so it runs from the dialog's own event loop
        // after the poll returns. The dialog is the context object, so the call is dropped if the
        // dialog is destroyed first.
        QTimer::singleShot(0, d, [d, action] {
            if (action)
                action(d);
            else
                d->reject();
        });
    }
    QDialog *dialog_;
    QTimer timer_;
    int answered_ = 0, closed_ = 0;
};
} // namespace

// init opens fresh data and attaches a scripted port. Each test then builds its screens with
// openScreens, and cleanup tears them down.
class TestRingReadingScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TempData> data;
    ScriptedPort *port = nullptr;
    int fancier = -1;

    // The software type is set before the forms are built. The three child forms take FormSpeler
    // as parent, which is why cleanup deletes only FormSpeler and just clears the other pointers.
    void openScreens(int type)
    {
        setSoftwareType(type);
        FormSpeler = new TFormSpeler;
        FormGenereerRingen = new TFormGenereerRingen(FormSpeler);
        FormKiesLiefhebber = new TFormKiesLiefhebber(FormSpeler);
        FormKiesDuif = new TFormKiesDuif(FormSpeler);
        FormSpeler->show();
        QVERIFY(QTest::qWaitForWindowExposed(FormSpeler));
    }
    // Adds one fancier and the rings BE-98-0000001 to BE-98-0000003 (%1 fills in the last digit),
    // kept under the fancier's id for later checks.
    void threeRings()
    {
        fancier = addFancier(QStringLiteral("PEETERS"), QStringLiteral("123456/72"));
        for (int i = 1; i <= 3; ++i)
            addRing(D1->TRingen, QStringLiteral("BE-98-000000%1").arg(i));
    }

private slots:
    void init()
    {
        openFreshData(data);
        // If opening the data failed, no port is attached and the test stops here.
        if (QTest::currentTestFailed())
            return;
        port = attachPort(serialLink());
    }
    void cleanup()
    {
        delete FormSpeler;
        FormSpeler = nullptr;
        FormGenereerRingen = nullptr;
        FormKiesLiefhebber = nullptr;
        FormKiesDuif = nullptr;
        data.reset();
    }

    void choiceWindow()
    {
        setSoftwareType(1);
        threeRings();
        TFormKiesDuif form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Choose DBRing..."));
        QCOMPARE(form.butOK->text(), QStringLiteral("&OK"));
        QCOMPARE(form.butAnnuleren->text(), QStringLiteral("&Annuleren"));
        QAbstractItemModel *model = form.gridDuiven->model();
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nr."));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("DBRing"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ELRing"));
        // Column 1 has a fixed width; column 2 must be wide enough for eight characters of a chip
        // code.
        QCOMPARE(form.gridDuiven->columnWidth(1), 134);
        QVERIFY(form.gridDuiven->columnWidth(2) >= 66);
        QVERIFY(form.gridDuiven->columnWidth(2) > form.gridDuiven->fontMetrics().horizontalAdvance(QStringLiteral("DDDDDDDD")));
        QCOMPARE(model->rowCount(), 3);

        {
            ModalDriver driver;
            driver.then(choose(1, true));
            // The cursor starts on the first ring, so the accepted choice is shown to have moved
            // it to row 1, BE-98-0000002.
            D1->TRingen->first();
            QCOMPARE(form.exec(), int(QDialog::Accepted));
            QCOMPARE(D1->TRingen->text(QStringLiteral("DBRing")), QStringLiteral("BE-98-0000002"));
        }
        // The first ModalDriver's scope has ended, so only this one answers the second exec.
        ModalDriver driver;
        driver.then([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(form.exec(), int(QDialog::Rejected));
    }

    // A picture of the choice window, for a look by eye.
    void choiceWindowScreenshot()
    {
        setSoftwareType(1);
        threeRings();
        D1->TRingen->first();
        // A chip on the first ring gives the third column a value to show in the picture.
        QVERIFY(D1->TRingen->edit());
        D1->TRingen->setValue(QStringLiteral("ELRing"), A);
        QVERIFY(D1->TRingen->post());
        TFormKiesDuif form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString file = QDir::temp().filePath(QStringLiteral("loftmate-kiesduif.png"));
        QVERIFY(form.grab().save(file));
        qInfo("screenshot: %s", qPrintable(file));
    }

    // "Read ring": rings from the one shown on, then new ones, until "C".
    void readRingButton()
    {
        threeRings();
        openScreens(1);
        QVERIFY(FormSpeler->BitBtn6->isEnabled());
        // Reading starts at the ring the cursor stands on. The expected chip column {empty, empty,
        // A, B} shows that A went onto the third ring, B found no ring left and became a new
        // fourth one, and key C ended the run with no message shown.
        D1->TRingen->moveTo(2);
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), pigeon(B), AntennaScript::keyC()};
        device.attach();
        ScriptedMessages shown;
        LateEscape escape(true);
        FormSpeler->BitBtn6->click();
        QCOMPARE(storedRings(fancier, false, QStringLiteral("ELRing")), (QStringList{QString(), QString(), A, B}));
        QVERIFY(shown.shown.isEmpty());
    }

    // With "Ask DBRing after reading ring" the user picks the ring for each
    // chip; Cancel discards the chip.
    void readRingButtonAsksForTheRing()
    {
        threeRings();
        openScreens(1);
        // With the box ticked, each chip opens the choice window. The first chip picks row 1 and
        // OK, so A lands on the second ring. The second picks row 2 but Cancel, so B is dropped
        // and the third ring keeps no chip. Key C opens no window: two showings, three readings.
        FormSpeler->CheckBox1->setChecked(true);
        AntennaScript device{*port, 1};
        device.pigeons = {pigeon(A), pigeon(B), AntennaScript::keyC()};
        device.attach();
        DialogDriver driver(FormKiesDuif);
        driver.actions = {choose(1, true), choose(2, false)};
        ScriptedMessages shown;
        LateEscape escape(true);
        FormSpeler->BitBtn6->click();
        QCOMPARE(driver.shown(), 2);
        QCOMPARE(storedRings(fancier, false, QStringLiteral("ELRing")), (QStringList{QString(), A, QString()}));
        QCOMPARE(device.readings, 3);
    }

    void findRingButton()
    {
        threeRings();
        D1->TRingen->first();
        QVERIFY(D1->TRingen->edit());
        D1->TRingen->setValue(QStringLiteral("ELRing"), A);
        QVERIFY(D1->TRingen->post());
        // Type 2 shows the find button. Reading chip A finds BE-98-0000001, the delete question is
        // answered Yes, and only the other two rings remain.
        openScreens(2);
        QVERIFY(FormSpeler->BitBtn3->isVisible());
        QVERIFY(FormSpeler->BitBtn3->isEnabled());
        AntennaScript device{*port, 2};
        device.pigeons = {pigeon(A), AntennaScript::keyC()};
        device.attach();
        ScriptedMessages shown;
        shown.answer(Answer::Yes);
        LateEscape escape(true);
        FormSpeler->BitBtn3->click();
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Delete ring BE-98-0000001")});
        QCOMPARE(storedRings(fancier), (QStringList{QStringLiteral("BE-98-0000002"), QStringLiteral("BE-98-0000003")}));
    }

    // "Copy" opens the fancier chooser; Cancel there copies nothing.
    void copyButtonOpensTheChooser()
    {
        threeRings();
        const int other = addFancier(QStringLiteral("JANSSENS"));
        // JANSSENS was added after the first fancier, so the first fancier is located again to be
        // the one whose rings the copy button offers.
        QVERIFY(D1->TSpeler->locate(QStringLiteral("ID"), fancier));
        openScreens(1);
        ModalDriver driver;
        FormSpeler->butCopy->click();
        // Here the driver only records the chooser's class name. No ring reaches the other
        // fancier, and the first fancier keeps his three.
        QCOMPARE(driver.seen, QStringList{QStringLiteral("FormKiesLiefhebber")});
        QVERIFY(storedRings(other).isEmpty());
        QCOMPARE(storedRings(fancier).size(), 3);
    }
};

// QTEST_MAIN gives these widget tests a full application object.
QTEST_MAIN(TestRingReadingScreens)
#include "tst_ring_reading_screens.moc"
