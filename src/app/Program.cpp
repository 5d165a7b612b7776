// Loftmate: the club program of the Dravel Velmar timing system.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Forms.h"
#include "app/Kiestaal.h"
#include "base/Messages.h"
#include "app/Splash.h"
#include "base/Strings.h"
#include "app/WidgetMessages.h"
#include "backup/DataBackup.h"
#include "data/Data1.h"
#include "data/DataFolderLock.h"
#include "link/EscapeFilter.h"
#include "transfer/ParadoxReader.h"

#include <cstring>

int main(int argc, char *argv[])
{
    // The reader of older table files, started by the import itself: no
    // window, no data folder.
    if (argc > 1 && std::strcmp(argv[1], ParadoxReader::Command) == 0)
        return ParadoxReader::serve(argc, argv);
    // The command line: help, the readout and the transfers, without any window.
    if (const auto exitCode = runCommandLine(argc, argv))
        return *exitCode;
    if (!windowCanOpen())
        return 1;

    TApplication app(argc, argv);
    WidgetMessages widgetMessages;
    setMessageService(&widgetMessages);
    installEscapeFilter(app);
    // A second copy on the same data folder stops before it opens the
    // database; copies on a database server run side by side.
    DataFolderLock folderLock;
    if (!folderLock.claimUnlessServer(dataDirectory()))
        return 0;
    DataBackup::removeLeftovers(dataDirectory());
    try {
        // The chooser comes first: on the very first run the splash's first
        // lookup shows it, before the splash itself appears.
        FormKiesTaal = new TFormKiesTaal;
        setLanguageChooser([] { FormKiesTaal->exec(); });

        FormSplash = new TFormSplash;
        FormSplash->show();
        FormSplash->repaint();

        if (const auto exitCode = createForms()) {
            delete FormSplash;
            destroyForms();
            return *exitCode;
        }
        FormMain->show();
        const int result = app.exec();
        destroyForms();
        return result;
    } catch (const std::exception &e) {
        messages().showError(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
