// The readout as the other-functions menu runs it: the race chooser, the
// save dialog, then the units.
#include "ReadoutFixture.h"
#include "UnitFeeder.h"
#include "app/ModalDriver.h"
#include "common/TempData.h"
#include "link/Communicatie.h"
#include "link/SimulatorProcess.h"
#include "races/Kiesvlucht.h"
#include "readout/ReadoutScreen.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReadoutFixture;

// Runs runReadoutScreen with the chooser and the save dialog as real widgets. ModalDriver answers
// each modal window in turn with the actions queued by then, and seen lists the windows it met.
class TestReadoutScreen : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    SimulatorProcess sim;
    SerialLink link;
    // A fresh TempData is created and opened in init for each test and released in cleanup.
    std::unique_ptr<TempData> data;

    // The returned action clicks the push button with the given object name in the modal window.
    static ModalDriver::Action press(const char *button)
    {
        return [button](QWidget *w) { w->findChild<QPushButton *>(QLatin1String(button))->click(); };
    }
    // The returned action points the dialog at the temporary directory, types the name and
    // accepts, so the file lands where the test can read it back.
    ModalDriver::Action saveAs(const QString &name)
    {
        return [this, name](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            d->setDirectory(dir.path());
            // The name typed into the dialog's name field.
            auto *typed = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(typed);
            typed->setText(name);
            static_cast<QDialog *>(d)->accept(); // as the Save button does
        };
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        data = std::make_unique<TempData>();
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        // The link uses software type 6, the same type the simulator is started with.
        link.settings = [] { return LinkSettings{6, 0}; };
    }
    void cleanup()
    {
        sim.stop();
        link.Open(-1);
        data.reset();
    }

    void chosenRaceIntoTheNamedFile()
    {
        QFile f(dir.filePath(QStringLiteral("unit.json")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(unit({flight(QStringLiteral("RACE 1"), 1), flight(QStringLiteral("RACE 2"), 51)})).toJson());
        f.close();
        QVERIFY2(sim.start({QStringLiteral("--type"), QStringLiteral("6"), QStringLiteral("--flights"), f.fileName()},
                           dir.filePath(QStringLiteral("sim.log"))),
                 "loftmate-sim did not start");
        TFormKiesVlucht chooser;
        QFileDialog saveDialog;
        UnitFeeder feeder(1);
        ModalDriver driver;
        // BitBtn5 answers the race chooser, then the save dialog gets the name Dravel50 with no
        // extension.
        driver.then(press("BitBtn5")).then(saveAs(QStringLiteral("Dravel50")));
        runReadoutScreen(chooser, saveDialog, link);
        QCOMPARE(driver.seen.size(), 2);
        QCOMPARE(saveDialog.windowTitle(), QStringLiteral("Choose datafile (enter DravelXX where XX is the weeknr)"));
        QCOMPARE(saveDialog.nameFilters().first(), QStringLiteral("Dravel textfiles (Dravel??.txt)"));
        QCOMPARE(saveDialog.defaultSuffix(), QStringLiteral("txt"));
        QFile out(dir.filePath(QStringLiteral("Dravel50.txt"))); // the default extension added
        QVERIFY2(out.open(QIODevice::ReadOnly), qPrintable(saveDialog.selectedFiles().join(QLatin1Char(','))));
        const QByteArray bytes = out.readAll();
        // The first nine bytes are the header: '0', the date of the run and CR LF. That date
        // changes from day to day, so only the leading '0' is checked, and the rest must equal
        // expectedBlock(51).
        QCOMPARE(bytes.mid(9), expectedBlock(51));
        QVERIFY(bytes.startsWith('0'));
        QVERIFY(feeder.texts().contains(QStringLiteral("Read-out completed")));
    }

    // The dialog proposes the file of the current week.
    void saveDialogProposesTheWeeksFile_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("name");
        QTest::newRow("week 50") << QDate(2026, 12, 10) << "Dravel50";
        QTest::newRow("week 5") << QDate(2026, 1, 29) << "Dravel05";
    }
    // 10 December 2026 falls in week 50 and 29 January 2026 in week 5, which is written with a
    // leading zero.
    void saveDialogProposesTheWeeksFile()
    {
        QFETCH(QDate, today);
        QFETCH(QString, name);
        QFileDialog saveDialog;
        saveDialog.setOption(QFileDialog::DontUseNativeDialog);
        prepareReadoutSaveDialog(saveDialog, today);
        const QString proposed = QFileInfo(saveDialog.selectedFiles().value(0)).completeBaseName();
        QCOMPARE(proposed, name);
    }

    void cancelledChooserAsksForNoFile()
    {
        TFormKiesVlucht chooser;
        QFileDialog saveDialog;
        UnitFeeder feeder(1);
        ModalDriver driver;
        driver.then(press("BitBtn3"));
        runReadoutScreen(chooser, saveDialog, link);
        // Cancelling the chooser ends the run before the save dialog opens and before any message
        // is shown.
        QCOMPARE(driver.seen, QStringList{QStringLiteral("FormKiesVlucht")});
        QVERIFY(feeder.shown.shown.isEmpty());
    }

    void cancelledSaveDialogStartsNothing()
    {
        TFormKiesVlucht chooser;
        QFileDialog saveDialog;
        UnitFeeder feeder(1);
        ModalDriver driver;
        driver.then(press("BitBtn2")); // the save dialog is then rejected
        runReadoutScreen(chooser, saveDialog, link);
        QCOMPARE(driver.seen.size(), 2);
        QVERIFY(feeder.shown.shown.isEmpty());
        // No unit is ever connected.
        QCOMPARE(feeder.connected, 0);
    }
};

QTEST_MAIN(TestReadoutScreen)
#include "tst_readout_screen.moc"
