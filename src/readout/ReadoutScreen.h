#pragma once
// The readout as the other-functions menu starts it: the race chooser, the
// save dialog for the file, then the readout itself.
class QFileDialog;
class SerialLink;
class TFormKiesVlucht;

// Prepares the save dialog: its title, filters, default extension, start
// folder and the preset name "Dravel".
void prepareReadoutSaveDialog(QFileDialog &dialog);

void runReadoutScreen(TFormKiesVlucht &chooser, QFileDialog &saveDialog, SerialLink &link);
