#pragma once
// The readout as the other-functions menu starts it: the race chooser, the
// save dialog for the file, then the readout itself.
#include <QDate>

class QFileDialog;
class SerialLink;
class TFormKiesVlucht;

// Prepares the save dialog: its title, filters, default extension, start
// folder and the preset name: "Dravel" and the week number of `today`, the
// file of this week's races ("Dravel50" in week 50).
void prepareReadoutSaveDialog(QFileDialog &dialog, const QDate &today = QDate::currentDate());

void runReadoutScreen(TFormKiesVlucht &chooser, QFileDialog &saveDialog, SerialLink &link);
