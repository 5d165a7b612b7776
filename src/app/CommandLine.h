#pragma once
// The command line: `loftmate` alone opens the window; anything else is a
// command run without one (help, version, readout, transfers, migrate), or a wrong
// call that is said on standard error with the usage and ends with 2.
#include <optional>

// Answers the exit status of the command given, or no value when the
// window is to be opened.
std::optional<int> runCommandLine(int argc, char **argv);

// Whether a window can be shown: a display to draw on, or a platform
// chosen that needs none. Without it the program says so on standard
// error (and how to run it under xvfb-run) instead of aborting in Qt.
bool windowCanOpen();
