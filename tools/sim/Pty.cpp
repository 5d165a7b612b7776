/*
 * Opens a pseudo-terminal pair that behaves like a raw 9600-baud serial line. The slave is set raw
 * and kept open, and the master is made non-blocking so the simulator's poll loop can read and
 * write it.
 */
#include "Pty.h"

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

bool openPty(Pty &pty)
{
    pty.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0)
        return false;
    const char *name = ptsname(pty.master);
    if (!name)
        return false;
    pty.name = QString::fromLocal8Bit(name);
    pty.slave = open(name, O_RDWR | O_NOCTTY);
    if (pty.slave < 0)
        return false;
    termios t{};
    if (tcgetattr(pty.slave, &t) != 0)
        return false;
    cfmakeraw(&t);
    cfsetspeed(&t, B9600);
    if (tcsetattr(pty.slave, TCSANOW, &t) != 0)
        return false;
    fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
    return true;
}
