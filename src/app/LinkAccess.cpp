#include "app/LinkAccess.h"

#if __has_include("link/Communicatie.h") && __has_include("link/PortSlots.h")
#include "link/Communicatie.h"
#include "link/PortSlots.h"

namespace {
LinkAccess serialLinkAccess()
{
    return {[](int port) { return serialLink().Open(port); },
            [] { return serialLink().TestConnection(); },
            [](int slot) { return PortSlots::deviceName(slot); }};
}
} // namespace
#else
// Built without the serial link: no port opens.
namespace {
LinkAccess serialLinkAccess()
{
    return {[](int) { return false; },
            [] { return false; },
            [](int slot) { return QStringLiteral("COM%1").arg(slot + 1); }};
}
} // namespace
#endif

LinkAccess &linkAccess()
{
    static LinkAccess access = serialLinkAccess();
    return access;
}
