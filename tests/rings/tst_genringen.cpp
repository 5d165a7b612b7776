/*
 * Drives the ring generation dialog through its own exec loop and checks three things: its default
 * fields, its range check, and its refusal to close when a database commit fails. Each test gets a
 * fresh temporary database with software type 0, one fancier and a new dialog, and cleanup tears
 * all of them down. runScreen is the only way the dialog is shown. The test body runs inside the
 * dialog's event loop, and the dialog is then closed if it is still open.
 */
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"
#include "rings/Genringen.h"
#include "rings/RingFixtures.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace fixtures;

// The ring generation screen: its fields and what its button does with them.
class TestGenringen : public QObject {
    Q_OBJECT
    TempData *data = nullptr;
    int fancier = -1;

    // Shows the screen modally, lets `inside` act on it, answers its result.
    int runScreen(std::function<void()> inside)
    {
        // The single shot fires only once exec below has started the dialog's event loop. Calling
        // the lambda directly would run it before the dialog is shown, and exec would then block
        // the test.
        QTimer::singleShot(0, [inside] {
            inside();
            // If `inside` left the screen open, BitBtn2 closes it, and exec then returns Rejected,
            // as the tests below expect.
            if (FormGenereerRingen->isVisible())
                FormGenereerRingen->BitBtn2->click();
        });
        return FormGenereerRingen->exec();
    }

private slots:
    void init()
    {
        data = new TempData;
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        setSoftwareType(0);
        fancier = addFancier(QStringLiteral("JANSSENS"));
        FormGenereerRingen = new TFormGenereerRingen;
    }
    void cleanup()
    {
        // The dialog is deleted before the database it was opened over, the reverse of the order
        // in init.
        delete FormGenereerRingen;
        FormGenereerRingen = nullptr;
        delete data;
        data = nullptr;
    }

    void initialFields()
    {
        runScreen([] {
            QCOMPARE(FormGenereerRingen->windowTitle(), LangString(45));
            QCOMPARE(FormGenereerRingen->Edit1->text(), LangString(51));
            QCOMPARE(FormGenereerRingen->Edit4->text(), QStringLiteral("99"));
            QCOMPARE(FormGenereerRingen->Edit2->text(), QStringLiteral("0000000"));
            QCOMPARE(FormGenereerRingen->Edit3->text(), QStringLiteral("0000000"));
            QVERIFY(!FormGenereerRingen->CheckBox1->isChecked());
            QCOMPARE(FormGenereerRingen->BitBtn1->text(), LangString(44));
            QCOMPARE(FormGenereerRingen->CheckBox1->text(), LangString(50));
            FormGenereerRingen->Edit1->setText(QStringLiteral("NL"));
            FormGenereerRingen->Edit4->setText(QStringLiteral("05"));
        });
        // Only the country starts afresh on the next showing.
        setSoftwareType(4);
        runScreen([] {
            QCOMPARE(FormGenereerRingen->Edit1->text(), QStringLiteral("KSA"));
            QCOMPARE(FormGenereerRingen->Edit4->text(), QStringLiteral("05"));
        });
    }

    // A failed check shows its message and keeps the screen open; a good
    // series closes it with OK.
    void generate()
    {
        ScriptedMessages shown;
        int result = runScreen([] {
            // Edit2 above Edit3 (10 against 9) fails the check, which shows message 42 and stores
            // nothing.
            FormGenereerRingen->Edit2->setText(QStringLiteral("0000010"));
            FormGenereerRingen->Edit3->setText(QStringLiteral("0000009"));
            FormGenereerRingen->BitBtn1->click();
            QVERIFY(FormGenereerRingen->isVisible());
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(shown.texts(), QStringList{LangString(42)});
        QVERIFY(storedRings(fancier).isEmpty());

        result = runScreen([] {
            FormGenereerRingen->Edit2->setText(QStringLiteral("0000001"));
            FormGenereerRingen->Edit3->setText(QStringLiteral("0000050"));
            FormGenereerRingen->BitBtn1->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        const QStringList rings = storedRings(fancier);
        // Edit2 1 to Edit3 50, both ends included, gives 50 rings. Each is the country, the Edit4
        // value and the seven-digit number, joined by dashes.
        QCOMPARE(rings.size(), 50);
        QCOMPARE(rings.first(), QStringLiteral("BE-99-0000001"));
        QCOMPARE(rings.last(), QStringLiteral("BE-99-0000050"));
    }

    // The database refuses the commit (another program reads the file): the
    // screen stays open with the user's values, and no ring is stored.
    void refusedCommitKeepsTheScreenOpen()
    {
        // With no busy timeout, SQLite reports the lock at once instead of waiting for the reader
        // to finish.
        QSqlQuery(D1->db().sql()).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        ScriptedMessages shown;
        const QString reader = QStringLiteral("other-program");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), reader);
            other.setDatabaseName(data->databaseFile());
            QVERIFY(other.open());
            QSqlQuery read(other);
            QVERIFY(read.exec(QStringLiteral("BEGIN")));
            // SQLite takes the read lock only at the first read after BEGIN, so stepping the
            // SELECT is what makes the other connection hold the file.
            QVERIFY(read.exec(QStringLiteral("SELECT COUNT(*) FROM ringen")) && read.next());
            const int result = runScreen([] {
                FormGenereerRingen->Edit1->setText(QStringLiteral("NL"));
                FormGenereerRingen->Edit2->setText(QStringLiteral("0000001"));
                FormGenereerRingen->Edit3->setText(QStringLiteral("0000005"));
                FormGenereerRingen->BitBtn1->click();
                QVERIFY(FormGenereerRingen->isVisible());
                QCOMPARE(FormGenereerRingen->Edit1->text(), QStringLiteral("NL"));
                QCOMPARE(FormGenereerRingen->Edit3->text(), QStringLiteral("0000005"));
            });
            QCOMPARE(result, int(QDialog::Rejected));
            // The query is released before ROLLBACK. The block ends before removeDatabase, so no
            // handle to the connection is left when it is removed.
            read.finish();
            QVERIFY(read.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(reader);
        // Exactly one message is shown, an error, and none of the five attempted rings is stored.
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().kind, ScriptedMessages::Shown::Error);
        QVERIFY(storedRings(fancier).isEmpty());
    }
};

QTEST_MAIN(TestGenringen)
#include "tst_genringen.moc"
