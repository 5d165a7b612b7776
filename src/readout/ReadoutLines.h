#pragma once
// The records a timing unit hands over at the flight-data readout, and the
// fixed-width lines they become in the club's readout file. Every line ends
// with CR LF; the file is read by the race-result program, which counts on
// these widths character for character.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace ReadoutRecords {
constexpr int FancierSize = 102; // answer to 'l'
constexpr int FlightSize = 86;   // one per flight, answers to 'v'
constexpr int PigeonSize = 77;   // one per pigeon, answers to 'g'
constexpr char EndMark = 'X';    // first byte of the record that ends a list
constexpr uint8_t Filler = 0xFF; // may stand before a flight record; not in the sum
constexpr int MaxPigeons = 1000; // pigeon records taken per unit
// Bounds of the flight list: a line that only hums (a stream of 0x00 or
// 0xFF bytes from a loose cable) must not keep the readout going for ever.
constexpr int MaxFlights = 1000;
constexpr int MaxFillers = 1000; // in a row
constexpr char LeftOut = '5';    // pigeon state: no line in the file
constexpr char Clocked = '1';    // pigeon state: its clocking data is written
} // namespace ReadoutRecords

namespace ReadoutLines {
// A race name as flight names are compared: up to the first zero byte,
// trailing blanks and control characters removed, upper case.
QByteArray comparableName(const QByteArray &name);
// Does this flight record belong to the chosen race? An empty filter takes
// every flight.
bool flightMatches(const QByteArray &flightRecord, const QString &filter);

// The fancier record with its zero bytes made blanks, as it goes to file.
QByteArray blankedFancier(const QByteArray &fancierRecord);

// "0ddmmyy": the first line of a new or overwritten file.
QByteArray headerLine(const QDate &date);
// "1", fancier code, record count (three digits), name: 30 characters.
// A count above 999 cannot be written and shows as 999.
QByteArray fancierLine(const QByteArray &blankedFancier, int pigeonRecords);
// "2", fancier code, "1", the thirteen groups of the flight: 34 characters.
QByteArray flightLine(const QByteArray &blankedFancier, const QByteArray &flightRecord);
// "3", fancier code, ring, sex, clocking, zero groups, tail: 67 characters.
QByteArray pigeonLine(const QByteArray &blankedFancier, const QByteArray &pigeonRecord);

// The whole block of one unit: fancier line, flight line, a line for every
// pigeon not left out, each ended by CR LF.
QByteArray unitBlock(const QByteArray &fancierRecord, const QByteArray &flightRecord,
                     const QList<QByteArray> &pigeonRecords);
} // namespace ReadoutLines
