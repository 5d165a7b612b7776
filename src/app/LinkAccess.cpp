/*
 * Supplies the default LinkAccess, which forwards to the serial link and to the port-slot device
 * names.
 */
#include "app/LinkAccess.h"

#include "link/Communicatie.h"
#include "link/PortSlots.h"

LinkAccess &linkAccess()
{
    // Built on first use and then shared, so replacing a member affects every caller.
    static LinkAccess access{[](int port) { return serialLink().Open(port); },
                             [] { return serialLink().TestConnection(); },
                             [](int slot) { return PortSlots::deviceName(slot); },
                             [](int slot, const QString &device) { PortSlots::setDeviceName(slot, device); }};
    return access;
}
