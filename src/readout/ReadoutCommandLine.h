#pragma once
// `loftmate readout ...`: the flight-data readout for clubs that script
// their race day, without any window. It runs the same readout as the
// screen and writes the same bytes into the file.
#include <QByteArray>
#include <functional>

// The readout's own usage lines, and what it does.
QByteArray readoutUsage();
QByteArray readoutHelp();

// Runs `loftmate readout` (argv[1] is "readout"); answers the exit status:
// 0 when every unit connected was read, 1 when a unit failed, the file
// could not be written or another copy of the program holds the data
// folder (claimDataFolder answered false; it runs before the database is
// opened), 2 for a wrong command line or a program not set up.
int runReadoutCommand(int argc, char **argv, const std::function<bool()> &claimDataFolder);
