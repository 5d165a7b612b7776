#pragma once
// The device's antenna: reading a pigeon's chip ring ('k' on the wake-word
// devices, 'E' on the escape devices). Rows of the command tables.
#include "Device.h"

namespace Antenna {
// 'k': accepted at once; the chip follows when a pigeon is at the antenna.
std::optional<Reply> readChip(Device &d, const QByteArray &data);
std::optional<Reply> chipAtAntenna(Device &d, const DeviceEvent &e);

// 'E': the chip code as 8 characters once a pigeon is at the antenna. The
// Belgian device is sent the fancier's licence with it.
std::optional<Reply> chipCode(Device &d, const QByteArray &data);
std::optional<Reply> chipCodeAtAntenna(Device &d, const DeviceEvent &e);
// The licence goes with it on the Belgian type only.
int chipCodeDataLength(const Device &d, const QByteArray &dataSoFar);
} // namespace Antenna
