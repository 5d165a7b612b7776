#pragma once
// The settings kept outside the database under the key
// "SOFTWARE\TORVANE\Loftmate": on Windows in the registry (local machine),
// elsewhere the same key in an ini file of the user's configuration folder
// (a machine-wide file would need root).
#include <QSettings>
#include <memory>

std::unique_ptr<QSettings> openRegistryKey();

// What the program remembers for the user between runs (window places and
// sizes, column widths, the last folder of each file dialog): the user's own
// settings, beside the key above.
std::unique_ptr<QSettings> openUserSettings();
