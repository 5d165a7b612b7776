#pragma once
// The command that moves a club's data to the other engine, run without a
// window:
//   loftmate migrate --to postgresql://user@host:5432/database
//   loftmate migrate --to sqlite
// It copies the data in use (the connection setting) into the empty target
// and says how to switch to it.
#include <QString>
#include <functional>

namespace MigrateCommand {
// The command's line of help, behind "loftmate ".
QString usage();
// Runs "migrate" with argv's options; answers the exit code (0 copied,
// 1 refused or failed, 2 wrong use). claimDataFolder runs once the command
// line is right; when it answers false (another copy of the program holds
// the folder) the command ends with 1.
int run(int argc, char *argv[], const std::function<bool()> &claimDataFolder);
} // namespace MigrateCommand
