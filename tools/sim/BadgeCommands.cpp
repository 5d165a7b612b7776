/*
 * Keeps the race-badge list that a 'K' frame brings and hands it back on 'L', and answers 'S' only
 * once a badge comes to the antenna. listLength tells the device how far a 'K' frame's data runs.
 */
#include "BadgeCommands.h"

namespace BadgeCommands {
namespace {
constexpr int BadgeLength = 8;
} // namespace

std::optional<Reply> keepList(Device &d, const QByteArray &data)
{
    const int count = uint8_t(data.at(0));
    d.memory.badgeRaces.clear();
    for (int i = 0; i < count; ++i)
        d.memory.badgeRaces.append(data.mid(1 + i * RaceLength, RaceLength));
    return Reply{};
}

int listLength(const Device &, const QByteArray &dataSoFar)
{
    if (dataSoFar.isEmpty())
        return 1;
    // Before any data one byte is asked for; with count 3 it is 1 + 3 * 20 = 61 bytes.
    return 1 + uint8_t(dataSoFar.at(0)) * RaceLength;
}

std::optional<Reply> handBackList(Device &d, const QByteArray &)
{
    QByteArray data(1, char(d.memory.badgeRaces.size()));
    for (const QByteArray &race : d.memory.badgeRaces)
        data += race;
    return Reply{0, data};
}

// Answering nothing leaves 'S' waiting; badgeAtAntenna answers it.
std::optional<Reply> awaitBadge(Device &, const QByteArray &) { return std::nullopt; }

std::optional<Reply> badgeAtAntenna(Device &, const DeviceEvent &e)
{
    if (e.kind != DeviceEvent::Badge)
        return std::nullopt;
    // The code is cut or zero-padded to exactly 8 bytes.
    return Reply{0, e.code.leftJustified(BadgeLength, '\0', true)};
}
} // namespace BadgeCommands
