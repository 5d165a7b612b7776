/*
 * Keeps the installed entries in one file-local Entries value, and each forwarding call checks
 * that its function is set before calling it.
 */
#include "app/ScreenRegistry.h"

namespace Screens {
namespace {
Entries installed;
} // namespace

void install(Entries entries) { installed = std::move(entries); }

// Replacing the value with an empty Entries leaves every function unset.
void clear() { installed = Entries(); }

QDialog *mainMenuScreen(MainScreen screen)
{
    return installed.mainMenuScreen ? installed.mainMenuScreen(screen) : nullptr;
}

QDialog *backupScreen() { return installed.backupScreen ? installed.backupScreen() : nullptr; }

void runFlightDataReadout()
{
    if (installed.runFlightDataReadout)
        installed.runFlightDataReadout();
}

void showRingGridsFor(int softwareType)
{
    if (installed.showRingGridsFor)
        installed.showRingGridsFor(softwareType);
}
} // namespace Screens
