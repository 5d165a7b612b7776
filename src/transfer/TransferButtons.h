#pragma once
// The screens' side of the transfers: the CSV buttons of the fancier list
// and the fancier screen, and the import of an older installation from the
// other-functions menu with its progress bar. The work itself is done by
// CsvExchange and ParadoxImport.
#include <QString>
#include <functional>

class QHBoxLayout;
class QWidget;

namespace TransferButtons {
enum class List { Fanciers, Rings };

// A row with "Export CSV…" and "Import CSV…" for the list.
QHBoxLayout *csvButtons(QWidget *parent, List list);

// Asks for the folder of the older installation and imports it.
void importOlderData(QWidget *parent);

// The file and folder choosers; tests replace them. An empty answer cancels.
extern std::function<QString(QWidget *parent, bool save)> chooseCsvFile;
extern std::function<QString(QWidget *parent)> chooseOlderFolder;
} // namespace TransferButtons
