#pragma once
// Writing the current fancier and all his ring pairs into his timing unit:
// the ring checks, then the ring-by-ring transfer (types 0, 4, 5) or the
// list transfer with the race list (types 1, 2, 3, 6).
#include <QByteArray>
#include <QString>

class Cursor;
class SerialLink;

namespace FancierUpload {

// Bytes on the wire.
constexpr char PresenceCheck = 'G';
constexpr char FancierRecord = 'A';
constexpr char OneRing = 'O';
constexpr char EndOfTransfer = 'Q';
constexpr char FancierListRecord = 'L';
constexpr char RingList = 'R';
constexpr int ClubNumberLength = 4; // the presence check's answer, not used
// Pauses the timing unit needs, in ms.
constexpr int PauseBeforeRing = 200;    // also before the fancier record and the closing command
constexpr int PauseAfterFancierList = 500;
constexpr int PauseBeforeRingCount = 2050;

// The first ring of `rings` (walked from the first; `second` is a second
// cursor over the same fancier's rings) that may not be sent, as the text
// to show; empty when all may be sent.
QString ringRefusal(Cursor &rings, Cursor &second, int softwareType);
// Whether a ring number has the form the type sends.
bool ringNumberForm(const QString &dbRing, int softwareType);

// The records, as they are sent after the command byte.
QByteArray fancierRecord(const Cursor &fancier, int softwareType);     // "A": 100 bytes
QByteArray ringRecord(const Cursor &rings, int softwareType);          // "O" after the position: 22 or 23 bytes
QByteArray fancierListRecord(const Cursor &fancier, int softwareType); // "L": 102 bytes
QByteArray ringEntry(const Cursor &rings, int softwareType);           // in "R": 20 or 31 bytes

// The licence as the type sends it; empty when it may not be sent (string
// 142). Ring by ring on types 0 and 5 a licence another fancier has is
// refused as well.
QString sendableLicence(const Cursor &fancier, int softwareType);

// The whole upload of the fancier on which D1's TSpeler stands: pending
// edits saved, rings sorted and checked, the records sent, string 77 at
// the end. Every refusal and failure has shown its message; answers
// whether all went through. A refusal sends no byte.
bool upload(SerialLink &link);

} // namespace FancierUpload
