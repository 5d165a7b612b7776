#pragma once
// What the application shell asks of the serial link: opening a port by its
// index, the settings screen's connection test and the device name behind
// each of the four port slots. The defaults call the serial link; tests put
// their own functions in place.
#include <QString>
#include <functional>

struct LinkAccess {
    std::function<bool(int port)> open;        // the link's Open (port index 0 to 3)
    std::function<bool()> testConnection;      // reports its result itself
    std::function<QString(int slot)> deviceName;
    std::function<void(int slot, const QString &device)> setDeviceName;
};

LinkAccess &linkAccess();
