#pragma once
// A series of consecutive federation ring numbers for the current fancier:
// country, two-digit year, first and last serial number. The series goes
// into the national ring list (up to 701 rings in one run).
#include <QString>

class Cursor;
class Database;

struct RingSeries {
    QString country;
    QString year;
    QString from;
    QString till;
    bool overwrite = false; // delete the fancier's rings first
};

// The value of the text's leading decimal digits; 0 when it starts with none.
int leadingNumber(const QString &text);

// The language string of the first check the series fails (38 to 43), 0
// when it passes.
int ringSeriesCheck(const RingSeries &series, int softwareType);

// The ring number of serial n: KSA99-0000001 on type 4, BE-99-0000001 on the others.
QString generatedRing(const RingSeries &series, int softwareType, int n);

// Checks the series (a failed check shows its message and writes nothing),
// then, in one transaction, deletes the fancier's rings when asked and
// appends and posts one ring per serial number through `rings`, whose save
// rules fill the sort key. A failure of the store undoes the whole run: the
// fancier's rings are left as they were. Answers whether the series was written.
bool generateRings(Cursor &rings, const RingSeries &series, int softwareType);
