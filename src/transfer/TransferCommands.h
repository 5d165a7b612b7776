#pragma once
// The command line's transfer commands, run without a window:
//   loftmate --version
//   loftmate import-paradox FOLDER [--yes]
//   loftmate export-fanciers FILE       loftmate import-fanciers FILE
//   loftmate export-rings LICENCE FILE  loftmate import-rings LICENCE FILE
// They work on the current club (and its fancier with that licence) of the
// database in the data folder; messages go to the terminal.
#include <QStringList>
#include <optional>

namespace TransferCommands {
// The commands this unit answers, with one line of help each.
QStringList help();
// Runs the command named by argv[1] and answers the exit code (0 done,
// 1 refused or failed, 2 wrong use); no value when argv[1] names none of
// these commands.
std::optional<int> run(int argc, char *argv[]);
} // namespace TransferCommands
