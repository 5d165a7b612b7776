// The commands the simulated device understands, one table per dialogue.
// A new command family is a new row: its byte, the length of the data the
// program sends with it, and what the device does with it.
#include "AntennaCommands.h"
#include "Device.h"

namespace {
std::optional<Reply> clubNumberFromDevice(Device &d, const QByteArray &)
{
    return Reply{0, d.memory.clubId};
}

std::optional<Reply> clubNumberToDevice(Device &d, const QByteArray &data)
{
    d.memory.clubId = data;
    return Reply{};
}

std::optional<Reply> pinToDevice(Device &d, const QByteArray &data)
{
    d.memory.pin = data;
    return Reply{};
}
} // namespace

const std::vector<CommandRow> &escapeCommands()
{
    static const std::vector<CommandRow> table{
        {'G', 0, "club number from device", clubNumberFromDevice, {}},
        {'F', 4, "club number to device", clubNumberToDevice, {}},
        {'H', 6, "PIN code to device", pinToDevice, {}},
        {'E', 8, "chip code at the antenna", Antenna::chipCode, Antenna::chipCodeAtAntenna, Antenna::chipCodeDataLength},
    };
    return table;
}

const std::vector<CommandRow> &wakeCommands()
{
    static const std::vector<CommandRow> table{
        {'G', 0, "club number from device", clubNumberFromDevice, {}},
        {'k', 0, "chip at the antenna", Antenna::readChip, Antenna::chipAtAntenna},
    };
    return table;
}
