#pragma once
// Reading a pigeon's chip ring at the antenna of the device on the line.
// The wake-word devices (software types 1, 2, 3, 6) answer the command 'k'
// with the chip as 4 binary bytes; the escape devices (types 0, 4, 5) are
// asked with 'G' then 'E' and send the 8 characters of the code. While the
// device waits for the pigeon the antenna window stands.
#include <QByteArray>
#include <QString>
#include <cstdint>

class SerialLink;

namespace AntennaReading {

// Bytes on the wire.
constexpr uint8_t ReadChipCommand = 'k';
constexpr uint8_t ChipCodeCommand = 'E';
constexpr uint8_t ClubNumberCommand = 'G';
constexpr int ChipResultLength = 5; // the chip's 4 bytes and one more
constexpr int ChipCodeLength = 8;
constexpr int StoppedAtDevice = 0xFF; // the user pressed "C" at the device

// Pauses of the escape devices' reading, in ms.
constexpr int PauseBeforeChipCode = 400;
constexpr int PauseBeforeLicenceByte = 200;
constexpr int PauseBeforeChecksum = 200;
constexpr int PauseAfterReading = 200;

// The 'k' reading. On success `result` holds the 5 result bytes and the
// antenna window is still shown. False when the user stopped at the device
// ("C"), pressed Escape twice while waiting for the pigeon, or the device
// failed (the link has shown why).
bool ReadChipAtAntenna(SerialLink &link, int softwareType, QByteArray &result);

// The 'G' and 'E' reading. On software type 0 the fancier's licence goes
// with it and must pass the licence check ("Licence not correct" before
// anything is sent). On success `code` holds the 8 characters sent. The
// antenna window is hidden again in every case.
bool RequestChipCode(SerialLink &link, int softwareType, const QString &licence, QByteArray &code);

// Whether an escape device's code is no code: empty (zero bytes) or all
// zeros. Such a reading has failed.
bool isEmptyChipCode(const QString &code);

// The chip code of the 'k' reading: its first 4 bytes as 8 upper-case
// hexadecimal digits ("001FA005").
QString chipCodeText(const QByteArray &result);

enum class Mode {
    Read, // the code goes into ELRing of the ring being edited or inserted
    Find  // the fancier's ring carrying the code may be deleted
};

// One pigeon at the antenna and what follows from it, for the current
// fancier of D1 in the ring list of the software type (the international
// list on types 3, 5 and 6). Answers whether the caller goes on:
// - read mode: false when the reading failed or another ring of the fancier
//   already carries the chip ("Ring already exist!"); true with the code in
//   ELRing of the ring cursor's pending record;
// - find mode: a ring with the chip is offered for deletion (Yes deletes,
//   No goes on, Cancel stops); a chip no ring carries gives "Ring not found"
//   and true.
bool ReadRing(SerialLink &link, Mode mode);

// The same reading without writing the code anywhere: read mode's checks,
// and the code read in `code`.
bool ReadRingCode(SerialLink &link, QString &code);

} // namespace AntennaReading
