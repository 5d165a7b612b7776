// The commands the simulated device understands, one table per dialogue.
// A new command family is a new row: its byte, the length of the data the
// program sends with it, and what the device does with it.
#include "AntennaCommands.h"
#include "Device.h"
#include "ReadoutCommands.h"
#include "BadgeCommands.h"
#include "TransferCommands.h"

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

// 'l' asks a wake-word unit for its fancier record, both when the fancier is
// read back and when the flight is read out: a unit with a clocked flight
// loaded answers the readout's record, otherwise the one it was sent.
std::optional<Reply> fancierRecordFromUnit(Device &d, const QByteArray &data)
{
    return d.flights ? fancierForReadout(d, data) : Transfer::fancierListRecordFromUnit(d, data);
}
} // namespace

const std::vector<CommandRow> &escapeCommands()
{
    static const std::vector<CommandRow> table{
        {'G', 0, "club number from device", clubNumberFromDevice, {}},
        {'F', 4, "club number to device", clubNumberToDevice, {}},
        {'H', 6, "PIN code to device", pinToDevice, {}},
        {'l', 0, "fancier record for the readout", fancierForReadout, {}},
        {'v', 0, "flight records", flightsForReadout, {}},
        {'g', 0, "pigeon records", pigeonsForReadout, {}},
        {'K', 1, "race badges to device", BadgeCommands::keepList, {}, BadgeCommands::listLength},
        {'L', 0, "race badges from device", BadgeCommands::handBackList, {}},
        {'S', 0, "badge at the antenna", BadgeCommands::awaitBadge, BadgeCommands::badgeAtAntenna},
        {'A', 100, "fancier record to unit", Transfer::fancierToUnit, {}},
        {'O', 24, "ring to unit", Transfer::ringToUnit, {}, Transfer::ringRecordLength},
        {'Q', 0, "end of upload", Transfer::endOfUpload, {}},
        {'B', 0, "fancier record from unit", Transfer::fancierFromUnit, {}},
        {'R', 0, "start of ring read", Transfer::startRingRead, {}},
        {'P', 2, "ring from unit", Transfer::ringFromUnit, {}},
        {'E', 8, "chip code at the antenna", Antenna::chipCode, Antenna::chipCodeAtAntenna, Antenna::chipCodeDataLength},
    };
    return table;
}

const std::vector<CommandRow> &wakeCommands()
{
    static const std::vector<CommandRow> table{
        {'G', 0, "club number from device", clubNumberFromDevice, {}},
        {'l', 0, "fancier record from unit", fancierRecordFromUnit, {}},
        {'v', 0, "flight records", flightsForReadout, {}},
        {'g', 0, "pigeon records", pigeonsForReadout, {}},
        {'V', 1, "race list to unit", Transfer::raceListToUnit, {}, Transfer::raceListLength},
        {'L', 102, "fancier record to unit", Transfer::fancierListRecordToUnit, {}},
        {'R', 2, "ring list to unit", Transfer::ringListToUnit, {}, Transfer::ringListLength},
        {'r', 0, "ring list from unit", Transfer::ringListFromUnit, {}},
        {'k', 0, "chip at the antenna", Antenna::readChip, Antenna::chipAtAntenna},
    };
    return table;
}
