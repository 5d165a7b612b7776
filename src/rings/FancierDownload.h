#pragma once
// Reading the fancier record and his ring pairs back out of his timing
// unit. The rings the club has are replaced only when the whole list has
// arrived and every checksum was right: the deletion of the old rings and
// the new rings are one transaction. Any failure leaves them as they were.
#include <QByteArray>
#include <QString>
#include <vector>

class Cursor;
class SerialLink;

namespace FancierDownload {

// Bytes on the wire.
constexpr char PresenceCheck = 'G';
constexpr char FancierRecord = 'B';
constexpr char StartRingRead = 'R';
constexpr char OneRing = 'P';
constexpr char FancierListRecord = 'l';
constexpr char RingList = 'r';
// The timing unit needs 100 ms before "B", "R", each "P" and "r".
constexpr int PauseBeforeCommand = 100;

// The fancier's fields as received.
struct Fancier {
    QString licentie, naam, adres, postcode, gemeente, coordx, coordy;
};
// One ring pair as received.
struct Ring {
    QString dbRing, elRing, color;
    bool hen = false;
};

// The records, from the bytes after the device's acknowledgement.
Fancier fancierFromRecord(const QByteArray &record, int softwareType);     // "B": 100 bytes
Ring ringFromRecord(const QByteArray &record, int softwareType);           // "P": 22 or 23 bytes
Fancier fancierFromListRecord(const QByteArray &record);                   // "l": 102 bytes
Ring ringFromEntry(const QByteArray &entry, bool international);           // in "r": 20 or 31 bytes

// Replaces the rings of the fancier on which D1's TSpeler stands with
// `rings`, in one transaction, through the second cursor of the type's
// ring list; answers whether it was committed. Type 5 keeps the colour of
// a ring it had already (its records carry none). Given a fancier, his
// fields as received are saved in the same transaction.
bool replaceRings(const std::vector<Ring> &rings, int softwareType, const Fancier *fancier = nullptr);

// The whole download: a new fancier is saved first; the question (strings
// 147/148); then the transfer of the type. On success the fancier's fields
// and his rings are saved together, and string 78 shown; on failure nothing changes and the user is
// told so. Linked chip rings are collected again after a Yes. Answers
// whether the download went through.
bool download(SerialLink &link);

// Shown after a failed download, beside the link's own message.
QString unchangedText();
// What the user is told when everything was read but the store refused it.
QString notStoredText();

} // namespace FancierDownload
