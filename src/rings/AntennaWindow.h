#pragma once
// The small window "Hold pigeon in the antenna." that stands while the
// device waits for a ring or a race badge at its antenna. The readings only
// show and hide it through this interface; the screens install the widget
// (FormRingLezen), tests a recording one.

class AntennaWindow {
public:
    virtual ~AntennaWindow() = default;

    // Shows the window, not modal, and paints it at once: the reading that
    // follows blocks the event loop.
    virtual void show() = 0;
    virtual void hide() = 0;
};

// The installed window; one that shows nothing until another is installed.
AntennaWindow &antennaWindow();
// Installs a window (not owned) and answers the one it replaces.
AntennaWindow *setAntennaWindow(AntennaWindow *window);
