#include "transfer/TransferButtons.h"

#include "base/Messages.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "transfer/CsvExchange.h"
#include "transfer/ParadoxImport.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace TransferButtons {
std::function<QString(QWidget *, bool)> chooseCsvFile = [](QWidget *parent, bool save) {
    const QString filter = QStringLiteral("CSV (*.csv);;*");
    return save ? QFileDialog::getSaveFileName(parent, QStringLiteral("Export CSV"), QString(), filter)
                : QFileDialog::getOpenFileName(parent, QStringLiteral("Import CSV"), QString(), filter);
};

std::function<QString(QWidget *)> chooseOlderFolder = [](QWidget *parent) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Folder of the older installation"));
};

namespace {
bool international() { return SoftwareType::usesInternationalRings(D1->softwareType()); }

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

QHBoxLayout *csvButtons(QWidget *parent, List list)
{
    const bool fanciers = list == List::Fanciers;
    auto *exportButton = button(parent, fanciers ? "butFanciersCsvExport" : "butRingsCsvExport",
                                QStringLiteral("Export CSV…"));
    auto *importButton = button(parent, fanciers ? "butFanciersCsvImport" : "butRingsCsvImport",
                                QStringLiteral("Import CSV…"));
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
        if (!messages().busyShown())
            messages().showBusy(QStringLiteral("Importing the older data…"));
        constexpr int Steps = 1000;
        messages().showBusyProgress(total > 0 ? int(done * Steps / total) : Steps, Steps);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}
} // namespace TransferButtons
