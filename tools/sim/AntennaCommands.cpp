#include "AntennaCommands.h"

namespace {
constexpr char Ready = 'O';
constexpr char KeyC = char(0xFF);
constexpr int LicenceLength = 8;
constexpr int StatusStopped = 0xFF; // the escape devices end a reading stopped with "C" so
// The device of type 2 sends a byte and a header before the chip.
const QByteArray HeaderOfType2 = QByteArrayLiteral("\x6C\x21\xCA\x02\x00\x00\x59");
// The block the devices of types 1, 3 and 6 may send before the chip: 'l'
// and 5 bytes of their own (these are the simulator's), then zero bytes.
// Their checksum counts 4 more bytes that never come over the line.
const QByteArray BlockOf136 = QByteArrayLiteral("\x6C\x21\xCB\x02\x00\x00");
const QByteArray UnsentBlockBytes = QByteArrayLiteral("\x94\xDF\x35\xFE");
constexpr int ZerosAfterBlock = 3;

char sum(const QByteArray &bytes)
{
    unsigned s = 0;
    for (char c : bytes)
        s += uint8_t(c);
    return char(s & 0xFF);
}

// The answer to 'k': the chip's 4 bytes, a fifth byte and the checksum,
// which runs on from the acceptance 'O'. "C" gives 0xFF and one more byte.
Reply chipReply(const Device &d, const DeviceEvent &e)
{
    const bool type2 = d.softwareType == 2;
    const bool block = d.antennaHeader && (d.softwareType == 1 || d.softwareType == 3 || d.softwareType == 6);
    // What stands before the chip (or "C"), and what it adds to the checksum.
    QByteArray before;
    char beforeSum = Ready;
    if (type2 && (e.kind != DeviceEvent::KeyC || d.antennaHeader)) {
        before = '\0' + HeaderOfType2; // the checksum starts afresh after it
    } else if (block) {
        before = BlockOf136 + QByteArray(ZerosAfterBlock, '\0');
        beforeSum = char(Ready + sum(BlockOf136) + sum(UnsentBlockBytes));
    }
    if (e.kind == DeviceEvent::KeyC)
        return Reply{.data = before + char(KeyC) + '\0', .raw = true};
    const QByteArray chip = e.code.leftJustified(4, '\0', true) + '\0';
    return Reply{.data = before + chip + char(beforeSum + sum(chip)), .raw = true};
}

// The answer to 'E': the code as 8 upper-case hexadecimal characters.
Reply chipCodeReply(const DeviceEvent &e)
{
    if (e.kind == DeviceEvent::KeyC)
        return Reply{StatusStopped, {}};
    return Reply{0, e.code.toHex().toUpper().leftJustified(8, '\0', true)};
}
} // namespace

namespace Antenna {

std::optional<Reply> readChip(Device &d, const QByteArray &)
{
    d.acknowledge(QStringLiteral("k accepted"));
    if (const auto held = d.takeHeld(DeviceEvent::Chip))
        return chipReply(d, *held);
    return std::nullopt;
}

std::optional<Reply> chipAtAntenna(Device &d, const DeviceEvent &e)
{
    if (e.kind == DeviceEvent::Badge)
        return std::nullopt;
    return chipReply(d, e);
}

std::optional<Reply> chipCode(Device &d, const QByteArray &)
{
    if (const auto held = d.takeHeld(DeviceEvent::Chip))
        return chipCodeReply(*held);
    return std::nullopt;
}

std::optional<Reply> chipCodeAtAntenna(Device &, const DeviceEvent &e)
{
    if (e.kind == DeviceEvent::Badge)
        return std::nullopt;
    return chipCodeReply(e);
}

int chipCodeDataLength(const Device &d, const QByteArray &)
{
    // Types 4 and 5 send no licence; the Belgian device (and one whose type
    // is not known) is sent it.
    return d.softwareType == 4 || d.softwareType == 5 ? 0 : LicenceLength;
}

} // namespace Antenna
