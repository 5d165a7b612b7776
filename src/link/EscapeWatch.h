#pragma once
// What the link needs of the keyboard while it waits for the device: has
// the user pressed Escape, and a chance to keep the screens painted. The
// user interface installs a watch over the whole application; tests install
// a simulated one.

class EscapeWatch {
public:
    virtual ~EscapeWatch() = default;

    // True when Escape is down now or has been pressed since the last query.
    virtual bool escapePressed() = 0;

    // True when Escape is down now (a press already reported does not count).
    virtual bool escapeDown() = 0;

    // Called often while the link waits: repaint, let timers run, but let
    // no user input through to the screens.
    virtual void idle() {}
};

// The installed watch; until one is installed, a watch that never sees Escape.
EscapeWatch &escapeWatch();
// Installs a watch (not owned) and answers the one it replaces.
EscapeWatch *setEscapeWatch(EscapeWatch *watch);
