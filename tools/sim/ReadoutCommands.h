#pragma once
// A timing unit's clocked flight for the flight-data readout: the fancier
// record ('l'), the flight records ('v') and the pigeon records ('g'),
// loaded from a small JSON file (docs/simulator.md), with fillers between
// flight records and faults armed for the reply to one command.
#include "Device.h"

#include <QList>
#include <map>

struct FlightData {
    QByteArray fancier = QByteArray(102, '\0');
    QList<QByteArray> flights;   // 86 bytes each
    QList<int> fillersBefore;    // 0xFF bytes before each flight record
    int fillersBeforeEnd = 0;    // and before the end record
    QList<QByteArray> pigeons;   // 77 bytes each
    std::multimap<char, Fault> armed; // spoil the next reply to this command
    std::map<char, int> cuts;         // the next reply to this command stops after N bytes
};

// Reads a flights file into the device; false with the reason in error.
bool loadFlights(Device &d, const QString &path, QString &error);

std::optional<Reply> fancierForReadout(Device &d, const QByteArray &);
std::optional<Reply> flightsForReadout(Device &d, const QByteArray &);
std::optional<Reply> pigeonsForReadout(Device &d, const QByteArray &);

// "flights FILE", "unit fault CMD KIND [N]", "unit cut CMD N", "unit show";
// nullopt when the words are not one of these.
std::optional<QString> readoutCommand(Device &d, const QStringList &words);
