#pragma once
// A pseudo-terminal in raw mode: the simulator keeps the master side, the
// program opens the slave side by its name as if it were a serial port.
#include <QString>

struct Pty {
    int master = -1;
    int slave = -1; // held open so the line stays up between the program's opens
    QString name;
};

// Opens a raw pseudo-terminal; false (with errno set) on failure.
bool openPty(Pty &pty);
