// The backup screen: its captions, the dated archive it proposes, the
// success message that closes it and a failure that keeps it open.
#include "base/Strings.h"
#include "backup/Backup.h"
#include "backup/DataBackup.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Each test gets fresh temporary data and a new TFormBackup from init, and cleanup destroys both.
// FormBackup is not a member of this class: init sets it, and cleanup deletes it and clears it, so
// no test sees another test's dialog.
class TestBackupScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<TempData> data;
    // One temporary directory lives as long as the test object, so all tests write into it; each
    // test uses its own names there ("club.bak", "plain").
    QTemporaryDir out;

private slots:
    void init()
    {
        // English is set before the data opens and the dialog is built, so the language one test
        // switches to (captionsAndProposedArchive picks 1000) does not carry into the next.
        setLanguageBase(englishBase);
        data = std::make_unique<TempData>();
        // If the data does not open as Ready, QCOMPARE returns before FormBackup is created; it is
        // still nullptr from the last cleanup, and deleting nullptr there does nothing.
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        FormBackup = new TFormBackup;
    }
    void cleanup()
    {
        delete FormBackup;
        FormBackup = nullptr;
        data.reset();
    }

    void captionsAndProposedArchive()
    {
        // The language changes only after init built the dialog; the captions are read after
        // show().
        setLanguageBase(1000);
        FormBackup->show();
        QCOMPARE(FormBackup->windowTitle(), LangString(18));
        QCOMPARE(FormBackup->BitBtn1->text(), QStringLiteral("&OK"));
        QCOMPARE(FormBackup->BitBtn2->text(), QStringLiteral("&Annuleren"));
        // Together with the line above, this requires text 196 of block 1000 to be exactly
        // "&Annuleren".
        QCOMPARE(FormBackup->BitBtn2->text(), LangString(196));
        QCOMPARE(FormBackup->BitBtn3->text(), LangString(197));
        QVERIFY(FormBackup->BitBtn3->isHidden()); // no help to show, so no button
        QVERIFY(!FormBackup->Edit1->isEnabled());
        QVERIFY(FormBackup->RadioButton1->isHidden());
        QVERIFY(FormBackup->RadioButton2->isHidden());
        // The hidden second choice is still the checked one.
        QVERIFY(FormBackup->RadioButton2->isChecked());
        // With a home of /home/u, the proposed archive is /home/u/backup-YYYY-MM-DD.bak for
        // today's ISO date, in the platform's separators.
        QCOMPARE(FormBackup->Edit1->text(),
                 QDir::toNativeSeparators(QDir::home().filePath(
                     QStringLiteral("backup-%1.bak").arg(QDate::currentDate().toString(Qt::ISODate)))));
        // The screenshot goes to the working directory; nothing compares it.
        FormBackup->grab().save(QStringLiteral("backup-screen.png"));
        FormBackup->reject();
    }

    void okWritesTheArchiveAndCloses()
    {
        ScriptedMessages messages;
        FormBackup->show();
        const QString archive = out.filePath(QStringLiteral("club.bak"));
        FormBackup->Edit1->setText(QDir::toNativeSeparators(archive));
        // The spy is attached before the click so that an accept caused by the click is counted.
        QSignalSpy accepted(FormBackup, &QDialog::accepted);
        FormBackup->BitBtn1->click();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().text, LangString(21));
        QCOMPARE(messages.shown.first().caption, LangString(18));
        QVERIFY(QFile::exists(archive));
    }

    void failureKeepsTheScreenOpen()
    {
        ScriptedMessages messages;
        // An empty file named "plain" means the archive path below treats a file as a folder, so
        // the backup cannot be written.
        QFile plain(out.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        FormBackup->show();
        FormBackup->Edit1->setText(QDir::toNativeSeparators(out.filePath(QStringLiteral("plain/club.bak"))));
        QSignalSpy accepted(FormBackup, &QDialog::accepted);
        FormBackup->BitBtn1->click();
        // A failed backup does not accept: the dialog stays shown and the only message is text 12.
        QCOMPARE(accepted.count(), 0);
        QVERIFY(FormBackup->isVisible());
        QCOMPARE(messages.texts(), QStringList{LangString(12)});
        FormBackup->reject();
    }
};

QTEST_MAIN(TestBackupScreen)
#include "tst_backup_screen.moc"
