#pragma once
// `loftmate readout ...`: the flight-data readout for clubs that script
// their race day, without any window. It runs the same readout as the
// screen and writes the same bytes into the file.
#include <QByteArray>

// The text of `loftmate --help`.
QByteArray commandLineHelp();

// Runs `loftmate readout` (argv[1] is "readout"); answers the exit status:
// 0 when every unit connected was read, 1 when a unit failed or the file
// could not be written, 2 for a wrong command line or a program not set up.
int runReadoutCommand(int argc, char **argv);
