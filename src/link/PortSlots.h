#pragma once
// The four port slots the settings offer (COM1 to COM4) and the device each
// one opens. On Windows slot n is "COM" + (n + 1). Elsewhere each slot names
// a device file, kept under "Ports/Com1".."Ports/Com4" of the settings key;
// the environment variables LOFTMATE_PORT_COM1..LOFTMATE_PORT_COM4 override
// the table (tests and the simulator point a slot at a pseudo-terminal).
#include <QString>

namespace PortSlots {
constexpr int Count = 4;

// The device name of slot 0 to 3; empty for a slot that does not exist.
QString deviceName(int slot);
// Stores the device name of a slot (nothing to store on Windows).
void setDeviceName(int slot, const QString &device);
} // namespace PortSlots
