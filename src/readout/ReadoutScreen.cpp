/*
 * Starts the readout from the screen. The race chooser gives the filter and the prepared save
 * dialog gives the file. The readout then runs with FileMode::Ask, so it asks by itself what to do
 * with an existing file.
 */
#include "readout/ReadoutScreen.h"

#include "races/Kiesvlucht.h"
#include "readout/FlightDataReadout.h"

#include <QDir>
#include <QFileDialog>

void prepareReadoutSaveDialog(QFileDialog &dialog, const QDate &today)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setWindowTitle(QStringLiteral("Choose datafile (enter DravelXX where XX is the weeknr)"));
    dialog.setNameFilters({QStringLiteral("Dravel textfiles (Dravel??.txt)"), QStringLiteral("Text files (*.txt)"),
                           QStringLiteral("All Files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The readout asks itself whether to append to an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
#ifdef Q_OS_WIN
    dialog.setDirectory(QStringLiteral("c:\\"));
#else
    // On other systems the dialog moves to the home folder only when it would open in the working
    // directory.
    if (dialog.directory().absolutePath() == QDir::currentPath())
        dialog.setDirectory(QDir::homePath());
#endif
    // Week 7 gives "Dravel07": two digits, zero-padded.
    dialog.selectFile(QStringLiteral("Dravel%1").arg(today.weekNumber(), 2, 10, QLatin1Char('0')));
}

void runReadoutScreen(TFormKiesVlucht &chooser, QFileDialog &saveDialog, SerialLink &link)
{
    const std::optional<QString> race = chooser.chooseRace();
    // Cancelling the chooser here, or the dialog below, ends the run without touching any file.
    if (!race)
        return;
    prepareReadoutSaveDialog(saveDialog);
    if (saveDialog.exec() != QDialog::Accepted || saveDialog.selectedFiles().isEmpty())
        return;
    FlightDataReadout readout(link, *race);
    readout.run(saveDialog.selectedFiles().first(), FlightDataReadout::FileMode::Ask);
}
