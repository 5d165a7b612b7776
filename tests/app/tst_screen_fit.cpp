// Every screen the program creates, opened in each of the seven languages:
// no button, label, check box, group title or grid title may be narrower
// than its text, and none may stand outside its window. The screens are
// found from the main menu's windows, so a screen added later is checked
// without a change here.
#include "ShellFixture.h"

#include "app/Main.h"
#include "app/WidgetMessages.h"
#include "data/Data1.h"
#include "ui/DBGrid.h"
#include "ui/ScreenLayout.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTableView>

namespace {
// Names a widget for the faults list as window name, a dot, then its own name or, when it has
// none, its class name, such as "FormSettings.QLabel".
QString nameOf(const QWidget *w)
{
    return w->window()->objectName() + QLatin1Char('.')
        + (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
}

// Every window of the program: the main menu, the screens it owns, and the
// windows that stand on their own (the busy window, the language chooser).
QList<QWidget *> programScreens()
{
    // The main menu comes first.
    QList<QWidget *> screens{FormMain};
    // Children of the main menu that are windows themselves, kept only when isProgramWindow
    // accepts them.
    for (QWidget *w : FormMain->findChildren<QWidget *>())
        if (w->isWindow() && isProgramWindow(w))
            screens.append(w);
    // Top-level windows without the main menu as parent; the contains check keeps any window from
    // being listed twice.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isWindow() && isProgramWindow(w) && !screens.contains(w))
            screens.append(w);
    return screens;
}

void checkInsideWindow(const QWidget *w, QStringList &faults)
{
    // The widget's rectangle in its window's coordinates.
    const QRect where(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    // The whole rectangle must lie inside; a partial overlap counts as outside.
    if (!w->window()->rect().contains(where))
        faults << QStringLiteral("%1 stands outside its window").arg(nameOf(w));
}

// Buttons must reach their size hint; a word-wrapped label only the height it needs at its current
// width; a group box 16 pixels more than its title's text width, with no height check, so a
// 100-pixel title needs 116.
void checkControl(const QWidget *w, QStringList &faults)
{
    QSize needed;
    QString text;
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        text = button->text();
        needed = button->sizeHint();
    } else if (auto *label = qobject_cast<const QLabel *>(w)) {
        text = label->text();
        // An empty label has nothing to fit and is not checked for position either.
        if (text.isEmpty())
            return;
        needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
    } else if (auto *group = qobject_cast<const QGroupBox *>(w)) {
        text = group->title();
        needed = QSize(group->fontMetrics().horizontalAdvance(text) + 16, 0);
    } else {
        // Other widgets are neither measured nor checked for position.
        return;
    }
    // Too small in either direction is reported.
    if (w->width() < needed.width() || w->height() < needed.height())
        faults << QStringLiteral("%1 \"%2\" is %3x%4, needs %5x%6")
                      .arg(nameOf(w), text)
                      .arg(w->width())
                      .arg(w->height())
                      .arg(needed.width())
                      .arg(needed.height());
    checkInsideWindow(w, faults);
}

void checkGridTitles(const QTableView *grid, QStringList &faults)
{
    const QHeaderView *header = grid->horizontalHeader();
    // The model is tested in the loop condition, so a grid without a model has no columns checked.
    for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
        // The header's size hint for the section is the width the title needs.
        if (grid->columnWidth(c) < header->sectionSizeHint(c))
            faults << QStringLiteral("%1 column \"%2\" is %3 wide, needs %4")
                          .arg(nameOf(grid), title)
                          .arg(grid->columnWidth(c))
                          .arg(header->sectionSizeHint(c));
        // Seen whole without scrolling.
        const int right = grid->columnViewportPosition(c) + grid->columnWidth(c);
        // A negative start means the column lies left of the view; an end past the viewport means
        // horizontal scrolling is needed to see it.
        if (grid->columnViewportPosition(c) < 0 || right > grid->viewport()->width())
            faults << QStringLiteral("%1 column \"%2\" ends at %3, beyond the grid's %4")
                          .arg(nameOf(grid), title)
                          .arg(right)
                          .arg(grid->viewport()->width());
    }
}

// Only visible widgets whose own window is this screen are checked; those in a nested window wait
// for that window's own turn, and grids get the title checks instead of checkControl.
QStringList faultsOf(QWidget *screen)
{
    QStringList faults;
    for (QWidget *w : screen->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != screen)
            continue;
        if (auto *grid = qobject_cast<QTableView *>(w))
            checkGridTitles(grid, faults);
        else
            checkControl(w, faults);
    }
    return faults;
}
} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
    ShellFixture f;

    // Storing the setting and switching the ring grids makes the screens show what that type
    // shows.
    void useSoftwareType(int type)
    {
        storeSetting(QStringLiteral("TypeSoftware"), type);
        switchRingGrids(type);
    }

private slots:
    void initTestCase()
    {
        // Reset once, since all rows share one fixture state.
        f.create();
        f.reset();
    }
    void cleanupTestCase() { destroyForms(); }
    // Every screen is hidden and English restored, so a failing row leaves no screen open and no
    // other language behind.
    void cleanup()
    {
        for (QWidget *screen : programScreens())
            screen->hide();
        setLanguageBase(englishBase);
    }

    void everyCaptionFits_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("softwareType");
        for (const Language &l : languages()) {
            // One type with the device buttons and international rings, one with neither.
            QTest::newRow(qPrintable(QStringLiteral("%1 type 5").arg(QLatin1String(l.file)))) << l.base << 5;
            QTest::newRow(qPrintable(QStringLiteral("%1 type 1").arg(QLatin1String(l.file)))) << l.base << 1;
        }
    }
    void everyCaptionFits()
    {
        QFETCH(int, base);
        QFETCH(int, softwareType);
        useSoftwareType(softwareType);
        setLanguageBase(base);
        QStringList faults;
        const QList<QWidget *> screens = programScreens();
        // More than 15 screens must be found, so a search that finds almost nothing fails instead
        // of passing.
        QVERIFY(screens.size() > 15);
        for (QWidget *screen : screens) {
            screen->show();
            // Lets the layout settle before the sizes are read.
            QCoreApplication::processEvents();
            faults += faultsOf(screen);
            screen->hide();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The program's own messages, as the message boxes show them in each
    // language with a long folder name filled in: every box stands on the
    // screen whole and shows its whole text.
    void messageBoxesFit_data()
    {
        QTest::addColumn<int>("base");
        for (const Language &l : languages())
            QTest::newRow(l.file) << l.base;
    }
    void messageBoxesFit()
    {
        QFETCH(int, base);
        setLanguageBase(base);
        WidgetMessages widgets;
        // Real message boxes are used until the end; the previous service is kept and restored.
        MessageService *scripted = setMessageService(&widgets);
        const QString folder = QStringLiteral("/home/secretary/.local/share/Loftmate/backup-2026-12-13.bak");
        // The area windows may use, without the system's panels.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QStringList faults;
        int shown = 0;
        // Message numbers 1001 to 1999, each looked up in the chosen language.
        for (int n = 1001; n < 2000; ++n) {
            QString text = LangString(n);
            // A number with no English text has no message; short texts or texts without a space
            // are skipped too.
            if (languageText(englishBase, n).isEmpty() || !text.contains(u' ') || text.size() < 30)
                continue; // a word or a caption: the screens' checks cover it
            // Every placeholder from %1 to %3 takes the long folder name, to make the text as wide
            // as it gets.
            for (const QString place : {QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3")})
                text.replace(place, folder);
            // The zero timer runs once the box's own event loop turns, so the box is on screen
            // when it is measured; done(0) then closes it and lets messageBox return. The captured
            // references stay valid because messageBox blocks until then.
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box)
                    return;
                ++shown;
                const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                if (!screen.contains(box->frameGeometry()))
                    faults << QStringLiteral("%1: the box stands outside the screen").arg(n);
                // A label lower than its text needs at its width cuts off lines.
                if (label && label->height() < label->heightForWidth(label->width()))
                    faults << QStringLiteral("%1: the text is cut").arg(n);
                box->done(0);
            });
            // Asked as a Yes/No question under LangString(1107) as its title.
            messages().messageBox(text, LangString(1107), Buttons::YesNo, BoxKind::Question);
        }
        setMessageService(scripted);
        // More than 50 boxes must actually appear, so the filter cannot skip nearly everything.
        QVERIFY(shown > 50);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Pictures of the main screens for a person to look at.
    void screenshots_data()
    {
        QTest::addColumn<int>("base");
        QTest::newRow("en") << englishBase;
        QTest::newRow("nl") << 1000;
        QTest::newRow("fr") << 3000;
    }
    void screenshots()
    {
        QFETCH(int, base);
        useSoftwareType(5);
        setLanguageBase(base);
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots"));
        // Creates the folder next to the test program, with any missing parents; it also succeeds
        // when the folder already exists.
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        for (QWidget *screen : {static_cast<QWidget *>(FormMain), findScreen("FormOverige"), findScreen("FormSpelers"),
                                findScreen("FormSpeler"), findScreen("FormMaatschappij"), findScreen("FormSettings"),
                                findScreen("FormLokalen")}) {
            // findScreen returns null when no child has that name.
            QVERIFY(screen);
            screen->show();
            QCoreApplication::processEvents();
            // The row's tag names the file, such as "FormSettings-fr.png".
            const QString file = folder.filePath(QStringLiteral("%1-%2.png").arg(screen->objectName(), QTest::currentDataTag()));
            // grab() paints the widget into an image without the window frame.
            QVERIFY(screen->grab().save(file));
            screen->hide();
        }
    }

private:
    // Searches all of the main menu's descendants by object name.
    static QWidget *findScreen(const char *name) { return FormMain->findChild<QWidget *>(QLatin1String(name)); }
};

SHELL_TEST_MAIN(TestScreenFit)
#include "tst_screen_fit.moc"
