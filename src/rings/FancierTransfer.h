#pragma once
// What the fancier upload and download share: the family of transfer a
// software type uses, the ring list it carries, the chip code on the wire,
// the busy texts, the trailer generator of the ring list.
#include <QByteArray>
#include <QString>
#include <cstdint>

class Cursor;

namespace FancierTransfer {

// Types 0, 4 and 5 send the fancier and each ring in commands of their
// own; types 1, 2, 3 and 6 send lists.
bool ringByRing(int softwareType);
// The ring list of the type: the international one on types 3, 5 and 6
// (type 5 carries it in the national record layout), the national one otherwise.
Cursor &rings(int softwareType);
// The second cursor over the same fancier's rings.
Cursor &secondRings(int softwareType);

// 8 hexadecimal digits as 4 bytes, first pair first. "0" to "9" count 0 to
// 9, any other character its code minus 55 ("A" to "F": 10 to 15).
QByteArray chipBytes(const QString &elRing);
// 4 bytes as 8 upper-case hexadecimal digits.
QString chipText(const QByteArray &bytes);

// The widths of a fancier record's fields, in the order they travel. The
// record of the ring-by-ring commands and that of the lists differ only in
// these widths.
struct FancierWidths {
    int licence, naam, adres, postcode, gemeente, coordinate;
};
inline constexpr FancierWidths RingByRingFancier{8, 25, 25, 6, 20, 8}; // "A" and "B": 100 bytes
inline constexpr FancierWidths ListFancier{9, 21, 26, 7, 21, 9};       // "L" and "l": 102 bytes

// The sex byte: "V" for a hen, a space for a cock; anything but a space reads as a hen.
inline char sexByte(bool hen) { return hen ? 'V' : ' '; }
inline bool isHen(char byte) { return byte != ' '; }

// A busy text with the fancier it is about on a second line.
QString busyText(const QString &step, const Cursor &fancier);
// "Pigeon nr 3 : BE-98-1234567" followed by `tail` (string 145 or 151).
QString ringStep(int sequenceNumber, const QString &dbRing, int tail);

// The 3-byte trailer of a ring list: the next value (0 to 32767, high byte
// first) of a generator kept for the whole run (seed * 22695477 + 1, bits
// 16 to 30), then 0x00. The first seed comes from the system once.
QByteArray nextTrailer();
// Puts the generator on a known seed (tests).
void seedTrailer(uint32_t seed);

} // namespace FancierTransfer
