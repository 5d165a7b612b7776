#pragma once
// The one place where the screens are created: each once, at start-up, in a
// fixed order with the main menu first, and none destroyed while the
// program runs. Screens reach the screens they did not create through
// the screen registry (app/ScreenRegistry.h), which this file fills in.
#include "app/Main.h"

#include <optional>

class QDialog;

// Creates the screens from FormMain on, and D1 in its place among them.
// Answers the exit code when the program must end instead (the data module
// asked for a restart or could not open the database).
std::optional<int> createForms();
// At program end.
void destroyForms();

// The screen a main-menu button opens; nullptr while that screen is missing.
QDialog *mainMenuScreen(MainScreen screen);
QDialog *backupScreen();
void runFlightDataReadout();

// The fancier screen shows the international ring grid for the software
// types with international rings and the national one otherwise.
void switchRingGrids(int softwareType);
