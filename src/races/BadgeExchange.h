#pragma once
// The race badges: the PC list (TVlucht1) and the Velmar list (TVlucht2),
// copying between them, deleting, and their exchange with the Velmar
// device: the Velmar list sent ('K') and read back ('L'), a badge read at
// the antenna ('S'). Every refusal and failure is shown through the
// message service (the link shows its own); the functions answer whether
// the action went through. An error of the table store is thrown
// (StoreError) after any transaction has been rolled back.
#include <QByteArray>
#include <QVector>
#include <optional>

class Cursor;
class SerialLink;

namespace BadgeExchange {

// Bytes on the wire.
constexpr char ClubIdentity = 'G';
constexpr char SendList = 'K';
constexpr char ReceiveList = 'L';
constexpr char ReadAtAntenna = 'S';
constexpr int ClubIdLength = 4;
constexpr int BadgeLength = 8;  // characters of a badge compared and sent
constexpr int NameLength = 12;  // characters of a race name sent
constexpr int MostSent = 119;   // races in one send
constexpr int Room = 150;       // records the working storage holds
// Pauses of the badge reading, in ms.
constexpr int PauseAfterWindow = 100;
constexpr int PauseBeforeChecksum = 5;

// One race as it travels: 8 badge bytes and 12 name bytes, NUL-padded.
struct WireRace {
    QByteArray badge;
    QByteArray name;
};

// Appends a copy of the current record of `from` to `to` and posts it.
// Does nothing (false) when `from` is empty.
bool copyCurrent(Cursor &from, Cursor &to);
// Appends a copy of every PC race to the Velmar list; the PC list stays on
// the race it stood on. Does nothing when the PC list is empty.
bool copyAll(Cursor &pc, Cursor &velmar);
// Replaces the whole PC list (preset races included) by a copy of the
// Velmar list, in one transaction. Does nothing when the Velmar list is empty.
bool replacePcList(Cursor &pc, Cursor &velmar);

// Deletes the current PC race; races below the first ID of the user's own
// are refused with string 169.
bool deletePcRace(Cursor &pc);
bool deleteVelmarRace(Cursor &velmar);

// The Velmar list as it is sent, or nothing after showing why it may not
// be sent (no races, too many, a duplicate: the list then stands on the
// second record of the pair). A pending edit is posted first.
std::optional<QVector<WireRace>> racesToSend(Cursor &velmar);
// Sends the Velmar list to the device.
bool sendList(Cursor &velmar, SerialLink &link);
// Reads the device's list into the Velmar list, which changes only after
// the whole reply has been read and checked.
bool receiveList(Cursor &velmar, SerialLink &link);
// Reads a badge at the antenna into the current PC race (left in edit
// state; a new race is started when the list is empty). The installed
// antenna window stands while the device waits.
bool readBadge(Cursor &pc, SerialLink &link);

} // namespace BadgeExchange
