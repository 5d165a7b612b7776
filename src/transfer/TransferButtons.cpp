/*
 * Builds the screens' CSV buttons and starts the import of an older installation with a progress
 * bar. The click handlers and importOlderData() call the two replaceable chooser functions and
 * then work on the global D1 through CsvExchange or ParadoxImport.
 */
#include "transfer/TransferButtons.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "transfer/CsvExchange.h"
#include "transfer/ParadoxImport.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace TransferButtons {
// The save and open dialogs share the filter; its second entry lists every file.
std::function<QString(QWidget *, bool)> chooseCsvFile = [](QWidget *parent, bool save) {
    const QString filter = QStringLiteral("CSV (*.csv);;*");
    return save ? QFileDialog::getSaveFileName(parent, LangString(1132), QString(), filter)
                : QFileDialog::getOpenFileName(parent, LangString(1133), QString(), filter);
};

std::function<QString(QWidget *)> chooseOlderFolder = [](QWidget *parent) {
    return QFileDialog::getExistingDirectory(parent, LangString(1129));
};

namespace {
// Decides from the current software type whether the rings CSV uses the international form of
// rings.
bool international() { return SoftwareType::usesInternationalRings(D1->softwareType()); }

// A button that takes its text each time its screen is shown, as every
// caption does, so that a change of language reaches it.
class TextOnShow : public QObject {
public:
    // Parented to the button, so it is deleted with it. The filter sits on the button's window,
    // which gets a Show event each time it opens.
    TextOnShow(QPushButton *button, int text) : QObject(button), button_(button), text_(text)
    {
        button->window()->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            button_->setText(LangString(text_));
        // Answering false lets the Show event go on to the window.
        return false;
    }

private:
    QPushButton *button_;
    int text_;
};

QPushButton *button(QWidget *parent, const char *name, int text)
{
    auto *b = new QPushButton(LangString(text), parent);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, Enter in a dialog does not press these buttons.
    b->setAutoDefault(false);
    new TextOnShow(b, text);
    return b;
}
} // namespace

QHBoxLayout *csvButtons(QWidget *parent, List list)
{
    const bool fanciers = list == List::Fanciers;
    auto *exportButton = button(parent, fanciers ? "butFanciersCsvExport" : "butRingsCsvExport",
                                1130);
    auto *importButton = button(parent, fanciers ? "butFanciersCsvImport" : "butRingsCsvImport",
                                1131);
    // parent is the context of both connections, so they end with it. An empty answer from the
    // chooser cancels.
    QObject::connect(exportButton, &QPushButton::clicked, parent, [parent, fanciers] {
        const QString file = chooseCsvFile(parent, true);
        if (file.isEmpty())
            return;
        fanciers ? CsvExchange::exportFanciersShown(*D1, file) : CsvExchange::exportRingsShown(*D1, international(), file);
    });
    QObject::connect(importButton, &QPushButton::clicked, parent, [parent, fanciers] {
        const QString file = chooseCsvFile(parent, false);
        if (file.isEmpty())
            return;
        fanciers ? CsvExchange::importFanciersShown(*D1, file) : CsvExchange::importRingsShown(*D1, international(), file);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(exportButton);
    row->addWidget(importButton);
    return row;
}

void importOlderData(QWidget *parent)
{
    const QString folder = chooseOlderFolder(parent);
    if (folder.isEmpty())
        return;
    // The progress in the busy window, in front of the menu; shown once the
    // import runs, after the question, and gone before the result.
    ParadoxImport::importOlderInstallation(*D1, folder, [](qint64 done, qint64 total) {
        // The busy window opens on the first progress call, so it appears only after the import's
        // question has been answered.
        if (!messages().busyShown())
            messages().showBusy(LangString(1128));
        constexpr int Steps = 1000;
        // The bar is scaled to 1000 steps: 3 done of 7 gives 428. With a total of 0 the bar shows
        // full.
        messages().showBusyProgress(total > 0 ? int(done * Steps / total) : Steps, Steps);
        // User input is held back so the bar repaints without letting a click start other work
        // during the import.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}
} // namespace TransferButtons
