/*
 * Holds the installed antenna window. When null is installed, a window that does nothing is used,
 * so antennaWindow() never yields null.
 */
#include "rings/AntennaWindow.h"

namespace {
class NoWindow final : public AntennaWindow {
public:
    void show() override {}
    void hide() override {}
};

NoWindow none;
AntennaWindow *current = &none;
} // namespace

AntennaWindow &antennaWindow() { return *current; }

AntennaWindow *setAntennaWindow(AntennaWindow *window)
{
    AntennaWindow *old = current;
    current = window ? window : &none;
    return old;
}
