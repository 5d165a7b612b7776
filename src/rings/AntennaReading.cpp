#include "rings/AntennaReading.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "link/Communicatie.h"
#include "link/EscapeWatch.h"
#include "rings/AntennaWindow.h"
#include "rings/Licence.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
enum Text {
    TimeOut = 29,
    LicenceNotCorrect = 142,
    RingAlreadyExists = 199,
    RingNotFound = 204,
    DeleteRing = 205,
    NoChipCode = 1304
};

const QString ELRingField = QStringLiteral("ELRing");
const QString DBRingField = QStringLiteral("DBRing");

// The wake-word devices of types 1, 3 and 6 may put a block of their own
// before the chip: 'l', 5 bytes and zero bytes. Their reply checksum counts
// 4 bytes that never come over the line; together they add 0xA6.
constexpr int BlockMark = 0x6C;
constexpr int BlockLength = 5;
constexpr uint8_t UnsentBlockBytes[] = {0x94, 0xDF, 0x35, 0xFE};
// Zero bytes after the block, at most, before the line counts as dead (as
// the readout bounds its filler bytes).
constexpr int MaxZeros = 1000;
// The device of type 2 sends this header before the chip; the reply
// checksum starts afresh after it.
const QByteArray HeaderOfType2 = QByteArrayLiteral("\x6C\x21\xCA\x02\x00\x00\x59");
constexpr uint8_t ChecksumAfterHeader = 79;

bool stopReading()
{
    antennaWindow().hide();
    return false;
}

// "C" at the device: 0xFF and one more byte, which means nothing.
bool stoppedAtDevice(SerialLink &link)
{
    link.ReadByte();
    return stopReading();
}

// The wait for the pigeon, which has no time limit. The one-byte wait takes
// a press of Escape; a key still down, pressed again at once, or a second
// press later on ends the reading, so the user presses Escape twice.
int awaitPigeon(SerialLink &link)
{
    for (int presses = 0;;) {
        const int b = link.ReadByte();
        if (b >= 0)
            return b;
        if (++presses >= 2 || escapeWatch().escapePressed())
            return -1;
        link.failed = false;
    }
}

// Types 1, 3 and 6: the device's block before the chip; answers the first
// chip byte, or -1 when the reading ends.
int skipBlock(SerialLink &link)
{
    QByteArray block;
    if (!link.Read(block, BlockLength)) {
        link.VerifyChecksum(); // reports the broken reply
        return -1;
    }
    for (uint8_t b : UnsentBlockBytes)
        link.checksum = uint8_t(link.checksum + b);
    // A line that keeps sending zero bytes never lets the one-byte wait see
    // Escape: the loop looks itself.
    int b = 0;
    for (int zeros = 0; b == 0; ++zeros) {
        if (escapeWatch().escapePressed())
            return -1;
        if (zeros == MaxZeros) {
            messages().showMessage(LangString(TimeOut)); // nothing but zeros: no answer
            return -1;
        }
        b = link.ReadByte(); // -1: Escape
    }
    return b;
}

// Type 2: skips everything up to the header; answers false when Escape ends
// the wait.
bool skipToHeader(SerialLink &link)
{
    int matched = 0;
    while (matched < HeaderOfType2.size()) {
        const int b = link.ReadByte();
        if (b < 0)
            return false;
        if (b == uint8_t(HeaderOfType2.at(matched))) {
            ++matched;
            continue;
        }
        if (escapeWatch().escapeDown())
            return false;
        // The byte that broke the header may begin it.
        matched = b == uint8_t(HeaderOfType2.at(0)) ? 1 : 0;
    }
    link.checksum = ChecksumAfterHeader;
    return true;
}

Cursor &ringCursor(bool international) { return international ? *D1->TRingenInt : *D1->TRingen; }
Cursor &secondRingCursor(bool international) { return international ? *D1->TRingenInt2 : *D1->TRingen2; }

// Opens the second cursor for a look-up and leaves it as it was found.
class SecondCursorUse {
public:
    explicit SecondCursorUse(Cursor &c) : cursor_(c), wasOpen_(c.isOpen())
    {
        if (!wasOpen_)
            cursor_.open();
        cursor_.refresh();
    }
    ~SecondCursorUse()
    {
        if (!wasOpen_ && cursor_.isOpen())
            cursor_.close();
    }

private:
    Cursor &cursor_;
    bool wasOpen_;
};

// Walks the fancier's rings; true with `rings` on the one carrying the code.
bool findChip(Cursor &rings, const QString &code)
{
    FrozenControls frozen(rings);
    for (rings.first(); !rings.eof(); rings.next())
        if (rings.text(ELRingField) == code)
            return true;
    return false;
}

// Read mode, a chip the fancier already has: the run stops. On types 1 and
// 2 the list shows the ring that has it; the pair being read is left as it
// was (moving the list would otherwise save it).
bool chipAlreadyThere(Cursor &rings, const Cursor &found, int type)
{
    messages().showMessage(LangString(RingAlreadyExists));
    if (type == SoftwareType::WithoutVelmar || type == SoftwareType::WithoutVelmarMarbelin) {
        const QVariant id = found.value(QStringLiteral("ID"));
        if (rings.isEditing())
            rings.cancel();
        rings.locate(QStringLiteral("ID"), id);
    }
    return false;
}

// Find mode, a ring carrying the chip: Yes deletes it, No goes on, Cancel stops.
bool offerDeletion(Cursor &rings, Cursor &found)
{
    // A ring known only by its chip is named by the chip.
    const QString ring = found.text(DBRingField);
    const QString which = ring.trimmed().isEmpty() ? found.text(QStringLiteral("ELRing")) : ring;
    const Answer answer = messages().question(LangString(DeleteRing) + which, QString(), Buttons::YesNoCancel, Answer::No);
    if (answer == Answer::Cancel)
        return false;
    if (answer == Answer::Yes) {
        found.remove();
        rings.refresh();
    }
    return true;
}

// Step one of a reading: the code from the device of the software type.
bool readCode(SerialLink &link, QString &code)
{
    const int type = D1->softwareType();
    if (SoftwareType::usesWakeWord(type)) {
        QByteArray result;
        if (!AntennaReading::ReadChipAtAntenna(link, type, result))
            return stopReading();
        code = AntennaReading::chipCodeText(result);
        return true;
    }
    QByteArray chars;
    if (!AntennaReading::RequestChipCode(link, type, D1->TSpeler->text(QStringLiteral("Licentie")), chars))
        return false;
    // A code shorter than its field is padded with zero bytes.
    code = QString::fromLatin1(chars.constData(), qsizetype(strnlen(chars.constData(), size_t(chars.size()))));
    // No code at all would match every ring without a chip.
    if (AntennaReading::isEmptyChipCode(code)) {
        messages().showMessage(LangString(NoChipCode));
        return false;
    }
    link.Pause(AntennaReading::PauseAfterReading);
    return true;
}

// Looks the code up among the fancier's rings and acts on it; `into`, in read
// mode, receives the code when no ring has it.
bool handleCode(AntennaReading::Mode mode, const QString &code, Cursor *into)
{
    const int type = D1->softwareType();
    const bool international = SoftwareType::usesInternationalRings(type);
    Cursor &rings = ringCursor(international);
    Cursor &second = secondRingCursor(international);
    try {
        {
            SecondCursorUse use(second);
            if (findChip(second, code)) {
                antennaWindow().hide();
                if (mode == AntennaReading::Mode::Read)
                    return chipAlreadyThere(rings, second, type);
                return offerDeletion(rings, second);
            }
        }
        antennaWindow().hide();
        if (mode == AntennaReading::Mode::Find)
            messages().showMessage(LangString(RingNotFound));
        else if (into)
            into->setValue(ELRingField, code);
        return true;
    } catch (const StoreError &e) {
        antennaWindow().hide();
        messages().showError(e.text());
    } catch (const SilentAbort &) {
        antennaWindow().hide();
    }
    return false;
}
} // namespace

namespace AntennaReading {

bool ReadChipAtAntenna(SerialLink &link, int softwareType, QByteArray &result)
{
    result.clear();
    if (!link.BeginCommand(ReadChipCommand))
        return false;
    link.WriteChecksum();
    if (!link.ReadAck())
        return false;
    antennaWindow().show();

    int b = awaitPigeon(link);
    if (b < 0)
        return stopReading();
    if (b == StoppedAtDevice)
        return stoppedAtDevice(link);
    if (softwareType == SoftwareType::WithoutVelmarMarbelin) {
        if (!skipToHeader(link))
            return stopReading();
        b = link.ReadByte();
    } else if (b == BlockMark) {
        b = skipBlock(link);
    }
    if (b < 0)
        return stopReading();
    if (b == StoppedAtDevice)
        return stoppedAtDevice(link);

    result.append(char(b));
    while (result.size() < ChipResultLength) {
        const int next = link.ReadByte();
        if (next < 0)
            return stopReading();
        result.append(char(next));
    }
    return link.VerifyChecksum(); // the window stays for the caller
}

bool RequestChipCode(SerialLink &link, int softwareType, const QString &licence, QByteArray &code)
{
    code.clear();
    QByteArray licenceBytes;
    if (softwareType == SoftwareType::Belgium) {
        if (!licenceCheck(licence)) {
            messages().showMessage(LangString(LicenceNotCorrect));
            return false;
        }
        licenceBytes = QString(licence).remove(QLatin1Char('/')).toLatin1();
    }

    antennaWindow().show();
    QByteArray clubNumber;
    const bool present = link.BeginCommand(ClubNumberCommand) && (link.WriteChecksum(), link.ReadAck())
        && (link.Read(clubNumber, 4), link.VerifyChecksum()); // a short read fails the checksum check
    if (!present)
        return stopReading();

    link.Pause(PauseBeforeChipCode);
    if (!link.BeginCommand(ChipCodeCommand))
        return stopReading();
    for (char c : std::as_const(licenceBytes)) {
        link.Pause(PauseBeforeLicenceByte);
        link.WriteByte(uint8_t(c));
    }
    link.Pause(PauseBeforeChecksum);
    link.WriteChecksum();
    if (!link.AwaitReading())
        return stopReading();
    link.Read(code, ChipCodeLength);
    if (!link.VerifyChecksum()) {
        code.clear();
        return stopReading();
    }
    antennaWindow().hide();
    return true;
}

bool isEmptyChipCode(const QString &code)
{
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c == QLatin1Char('0'); });
}

QString chipCodeText(const QByteArray &result)
{
    return QString::fromLatin1(result.left(4).toHex().toUpper());
}

bool ReadRing(SerialLink &link, Mode mode)
{
    QString code;
    if (!readCode(link, code))
        return false;
    const bool international = SoftwareType::usesInternationalRings(D1->softwareType());
    return handleCode(mode, code, mode == Mode::Read ? &ringCursor(international) : nullptr);
}

bool ReadRingCode(SerialLink &link, QString &code)
{
    if (!readCode(link, code))
        return false;
    return handleCode(Mode::Read, code, nullptr);
}

} // namespace AntennaReading
