#pragma once
// The club number and PIN code between the club record and the Velmar
// device, and the small club-record actions of the club screens. Every
// refusal and every failure is shown through the message service; the
// functions answer whether the whole action went through.
#include <QString>

class Cursor;
class Database;
class SerialLink;

namespace ClubExchange {

// Bytes on the wire.
constexpr char ClubNumberToDevice = 'F';
constexpr char PincodeToDevice = 'H';
constexpr char ClubNumberFromDevice = 'G';
constexpr int ClubNumberLength = 4;
constexpr int PincodeLength = 6;
// Pause between the club number and the PIN code exchange, in ms.
constexpr int PauseBetweenExchanges = 100;

// The text number (75 or 76) that refuses to send the current club of
// `club`, or 0 when it may be sent. `others` is a second cursor over the
// same table; it is re-read and walked for a club with the same number.
int refusal(const Cursor &club, Cursor &others);

// Sends the club number, then the PIN code, of the club on which `club`
// stands. A pending edit is posted first.
bool sendClubData(Cursor &club, Cursor &others, SerialLink &link);

// Reads the club number the device holds into the club record, which is
// left in edit state: the caller's OK posts it, Cancel discards it. A
// failed read leaves the record untouched.
bool readClubNumber(Cursor &club, SerialLink &link);

// Takes the country on which `countries` stands into the club record
// (edit state, not posted).
bool takeCountry(Cursor &club, const Cursor &countries);

// Why the country `name` with ID `landId` cannot be deleted, naming the
// club or fancier that still uses it; empty when none does.
QString countryUser(Database &db, int landId, const QString &name);

// Asks whether to delete the current country and, on Yes, deletes it; a
// country still used by a club or fancier is not deleted (the user is told
// by whom).
bool deleteCountry(Cursor &countries);

// Makes the current club the default one of the settings record.
bool makeDefaultClub(Cursor &settings, const Cursor &club);

// Moves `club` to the default club; when it is gone, `club` stays put.
bool returnToDefaultClub(const Cursor &settings, Cursor &club);

// Asks whether to delete the current club and, on Yes, deletes it (its
// fanciers and rings stay).
bool deleteClub(Cursor &club);

} // namespace ClubExchange
