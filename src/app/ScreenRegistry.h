#pragma once
// How a screen opens a screen that it did not create. The one place that
// creates the screens (Forms.cpp) installs these entries; the menus call
// them, so no menu calls back into the file that created it.
#include <functional>

class QDialog;
enum class MainScreen;

namespace Screens {
struct Entries {
    std::function<QDialog *(MainScreen)> mainMenuScreen;
    std::function<QDialog *()> backupScreen;
    std::function<void()> runFlightDataReadout;
    std::function<void(int softwareType)> showRingGridsFor;
};

// Installed once the screens exist; cleared before they are destroyed.
void install(Entries entries);
void clear();

// Each answers nullptr or does nothing while no screens are installed.
QDialog *mainMenuScreen(MainScreen screen);
QDialog *backupScreen();
void runFlightDataReadout();
// The fancier screen shows the ring grid of the software type.
void showRingGridsFor(int softwareType);
} // namespace Screens
