#pragma once
// The command line's transfer commands, run without a window:
//   loftmate import-paradox FOLDER [--yes]
//   loftmate export-fanciers FILE       loftmate import-fanciers FILE
//   loftmate export-rings LICENCE FILE  loftmate import-rings LICENCE FILE
// They work on the current club (and its fancier with that licence) of the
// database in the data folder; messages go to the terminal.
#include <QStringList>
#include <functional>

namespace TransferCommands {
// The commands this unit answers, with one line of help each.
QStringList help();
// Whether name is one of these commands, and its line of help ("" for none).
bool isCommand(const QString &name);
QString usage(const QString &name);
// Runs the command named by argv[1] and answers the exit code (0 done,
// 1 refused or failed, 2 wrong use). claimDataFolder runs once the command
// line is right, before the data folder is opened; when it answers false
// (another copy of the program holds the folder) the command ends with 1.
int run(int argc, char *argv[], const std::function<bool()> &claimDataFolder);
} // namespace TransferCommands
