// A dialog's size comes from its layout in the current language: the same
// at every opening, at least what the texts need, back to the same size when
// the language returns. And the titles are the screens' own captions.
#include "ShellFixture.h"

#include "base/Messages.h"
#include "app/Settings.h"
#include "app/Wachtwoord.h"
#include "club/Maatschappij.h"
#include "club/Speler.h"
#include "ui/DBGrid.h"
#include "rings/Spelerdetail.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

class TestScreenSizes : public QObject {
    Q_OBJECT
    ShellFixture f;

    static QSize sizeAtOpening(QWidget *screen)
    {
        screen->show();
        QCoreApplication::processEvents();
        const QSize size = screen->size();
        screen->hide();
        return size;
    }

private slots:
    void initTestCase() { f.create(); }
    void cleanupTestCase() { destroyForms(); }
    void init() { f.reset(); }
    void cleanup() { setLanguageBase(englishBase); }

    void sameSizeAtEveryOpening_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("settings") << "FormSettings";
        QTest::newRow("club") << "FormMaatschappij";
        QTest::newRow("clubs") << "FormLokalen";
        QTest::newRow("fanciers") << "FormSpelers";
        QTest::newRow("fancier") << "FormSpeler";
        QTest::newRow("password") << "FormWachtwoord";
    }
    void sameSizeAtEveryOpening()
    {
        QFETCH(QString, screen);
        auto *w = FormMain->findChild<QWidget *>(screen);
        QVERIFY(w);
        const QSize first = sizeAtOpening(w);
        for (int opening = 2; opening <= 4; ++opening)
            QCOMPARE(sizeAtOpening(w), first);
        // The user made it larger meanwhile: it opens as large again.
        w->show();
        w->resize(first + QSize(200, 100));
        w->hide();
        QCOMPARE(sizeAtOpening(w), first + QSize(200, 100));
    }

    // Where and how large the user left a window, and the fancier list's
    // column widths, hold in the next run (a new window of the same name).
    void placeRememberedIntoTheNextRun()
    {
        auto *list = FormMain->findChild<QWidget *>(QStringLiteral("FormSpelers"));
        QVERIFY(list);
        list->show();
        QCoreApplication::processEvents();
        list->resize(list->size() + QSize(150, 90));
        list->move(60, 50);
        const QRect left = list->geometry();
        list->hide();
        {
            TFormSpelers next;
            next.show();
            QCoreApplication::processEvents();
            QCOMPARE(next.geometry(), left);
            QList<int> widths = next.DBGrid1->columnWidths(); // the user widens the name column
            widths[1] = 333;
            next.DBGrid1->setColumnWidths(widths);
            next.hide();
        }
        TFormSpelers again;
        again.show();
        QCoreApplication::processEvents();
        QVERIFY2(again.DBGrid1->columnWidth(1) >= 333, qPrintable(QString::number(again.DBGrid1->columnWidth(1))));
        again.hide();
    }

    void sizeFollowsTheLanguage()
    {
        const QSize english = sizeAtOpening(FormSpeler);
        setLanguageBase(3000);
        sizeAtOpening(FormSpeler);
        setLanguageBase(englishBase);
        QCOMPARE(sizeAtOpening(FormSpeler), english);
    }

    // The port device names are whole at the very first opening.
    void settingsShowTheWholeDeviceNames()
    {
        FormSettings->show();
        QCoreApplication::processEvents();
        for (QLineEdit *edit : FormSettings->editDevice) {
            const int text = edit->fontMetrics().horizontalAdvance(edit->text());
            QVERIFY2(edit->width() >= text + 8, qPrintable(edit->text()));
        }
        FormSettings->hide();
    }

    void passwordFieldsShowADozenCharacters()
    {
        FormWachtwoord->show();
        QCoreApplication::processEvents();
        for (QLineEdit *edit : {FormWachtwoord->EditOud, FormWachtwoord->EditNieuw1, FormWachtwoord->EditNieuw2}) {
            const QChar mask(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
            QVERIFY(edit->width() >= edit->fontMetrics().horizontalAdvance(QString(12, mask)));
        }
        FormWachtwoord->hide();
    }

    // Qt's own texts (here the buttons of a message box) speak the language.
    void qtTextsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("en") << englishBase << "&Yes" << "Cancel";
        QTest::newRow("nl") << 1000 << "&Ja" << "Annuleren";
        QTest::newRow("fr") << 3000 << "&Oui" << "Annuler";
        QTest::newRow("es") << 4000 << "&Sí" << "Cancelar";
        QTest::newRow("pt") << 5000 << "&Sim" << "Cancelar";
        QTest::newRow("hu") << 6000 << "&Igen" << "Mégse";
        QTest::newRow("cs") << 7000 << "&Ano" << "Zrušit";
    }
    void qtTextsFollowTheLanguage()
    {
        QFETCH(int, base);
        QFETCH(QString, yes);
        QFETCH(QString, cancel);
        setLanguageBase(base);
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
    }

    // Nothing is appended to a window title: a small dialog shows its caption.
    void titlesAreTheScreensOwnCaptions()
    {
        QVERIFY(QGuiApplication::applicationDisplayName() != applicationTitle());
        FormMaatschappij->show();
        QCOMPARE(FormMaatschappij->windowTitle(), LangString(64));
        QVERIFY(!FormMaatschappij->windowHandle()->title().contains(applicationTitle()));
        FormMaatschappij->hide();
    }
};

SHELL_TEST_MAIN(TestScreenSizes)
#include "tst_screen_sizes.moc"
