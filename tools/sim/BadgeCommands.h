#pragma once
// The race-badge commands of the escape dialogue: the list of races with
// their badges kept by the device ('K' in, 'L' out) and a badge read at
// the antenna ('S').
#include "Device.h"

namespace BadgeCommands {
constexpr int RaceLength = 20; // 8 badge bytes, 12 name bytes

std::optional<Reply> keepList(Device &d, const QByteArray &data);
// The count, then that many races.
int listLength(const Device &d, const QByteArray &dataSoFar);
std::optional<Reply> handBackList(Device &d, const QByteArray &data);
// Waits for a badge at the antenna.
std::optional<Reply> awaitBadge(Device &d, const QByteArray &data);
std::optional<Reply> badgeAtAntenna(Device &d, const DeviceEvent &e);
} // namespace BadgeCommands
