// The transfer buttons on the screens: the other-functions menu's import of
// older data, the CSV buttons of the fancier list and the fancier screen.
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "app/Forms.h"
#include "app/Overige.h"
#include "base/Strings.h"
#include "club/Speler.h"
#include "data/Tables.h"
#include "rings/Spelerdetail.h"
#include "transfer/ParadoxFixture.h"
#include "transfer/TransferButtons.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Each slot opens its own temporary data set and message script, so no test sees the records,
// files or answers of another.
class TestTransferScreens : public QObject {
    Q_OBJECT

private slots:
    void menuImportsOlderData()
    {
        // Captures the message boxes the buttons raise, so a test can answer them and read their
        // texts without a user.
        ScriptedMessages shown;
        TempData data;
        // The screens work on the D1 tables, so the temporary data must be open and ready before
        // any screen is built.
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        QTemporaryDir old;
        // Writes an older-format Speler.DB in a temporary folder holding two fancier rows, Anna
        // and Bert, for the import to read.
        ParadoxFixture::write(QDir(old.path()).filePath("Speler.DB"), Tables::speler(),
                              {{4, 1, "1", "Anna", "", "", "", "", "", "", "", "", "", 1, QVariant()},
                               {9, 1, "2", "Bert", "", "", "", "", "", "", "", "", "", 1, QVariant()}});
        // Replaces the folder dialog with the temporary folder, so the button's click runs
        // straight through.
        TransferButtons::chooseOlderFolder = [&](QWidget *) { return old.path(); };
        TFormOverige menu;
        auto *button = menu.findChild<QPushButton *>("butImport");
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Import older data…"));
        // Below the menu's rows also where long captions make them taller.
        setLanguageBase(6000);
        // The layout is only settled after the menu is shown and events are processed; each other
        // visible button must then end above the import button.
        menu.show();
        QCoreApplication::processEvents();
        for (QPushButton *b : menu.findChildren<QPushButton *>())
            if (b != button && b->isVisible())
                QVERIFY2(b->geometry().bottom() < button->geometry().top(), qPrintable(b->text()));
        menu.hide();
        // Back to English before the click, so the report text matches the English phrase checked
        // below.
        setLanguageBase(englishBase);
        // The import asks before it writes; the scripted Yes lets it go ahead.
        shown.answer(Answer::Yes);
        button->click();
        // The first message shown reports the records found per file: both rows of Speler.DB.
        QVERIFY(shown.shown.at(0).text.contains("Speler.DB: 2 records"));
        QCOMPARE(data.d1().TSpeler->recordCount(), 2);
    }

    void fancierListCsvButtons()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        TD1 &d1 = data.d1();
        QVERIFY(d1.TSpeler->append());
        // The semicolon is the CSV field separator, and the quotes must be escaped too, so this
        // name tests that the round trip keeps both.
        d1.TSpeler->setValue("Naam", "ANNA; \"ANNIE\""); // as the fancier screen keeps names
        QVERIFY(d1.TSpeler->post());
        QTemporaryDir dir;
        const QString file = dir.filePath("list.csv");
        // Export and import both get the same file, so the export's output is what the import
        // reads back.
        TransferButtons::chooseCsvFile = [&](QWidget *, bool) { return file; };
        TFormSpelers list;
        list.findChild<QPushButton *>("butFanciersCsvExport")->click();
        QVERIFY(QFile::exists(file));
        QVERIFY(shown.lastText().contains("1 fanciers were written"));
        d1.TSpeler->first();
        // With the record removed, the single record after the import can only have come from the
        // file.
        QVERIFY(d1.TSpeler->remove());
        list.findChild<QPushButton *>("butFanciersCsvImport")->click();
        QCOMPARE(d1.TSpeler->recordCount(), 1);
        QCOMPARE(d1.TSpeler->text("Naam"), QStringLiteral("ANNA; \"ANNIE\""));
    }

    void fancierScreenRingCsvButtons()
    {
        ScriptedMessages shown;
        TempData data;
        QCOMPARE(data.open(), TD1::OpenResult::Ready);
        TD1 &d1 = data.d1();
        QVERIFY(d1.TSpeler->append());
        d1.TSpeler->setValue("Naam", "Anna");
        QVERIFY(d1.TSpeler->post());
        QTemporaryDir dir;
        const QString file = dir.filePath("rings.csv");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One header line and one ring row, separated by semicolons.
        f.write("DBRing;Geslacht\nBE-21-1234567;1\n");
        f.close();
        TransferButtons::chooseCsvFile = [&](QWidget *, bool) { return file; };
        TFormSpeler screen;
        screen.findChild<QPushButton *>("butRingsCsvImport")->click();
        QVERIFY2(shown.lastText().contains("1 rings were imported"), qPrintable(shown.lastText()));
        QCOMPARE(d1.TRingen->recordCount(), 1);
        // The ring's year "21" becomes 2021 in front of the number: BE-21-1234567 sorts as
        // "2021BE-21-1234567".
        QCOMPARE(d1.TRingen->text("ringsort"), QStringLiteral("2021BE-21-1234567"));
    }
};

QTEST_MAIN(TestTransferScreens)
#include "tst_transfer_screens.moc"
