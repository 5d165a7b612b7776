#pragma once
// Copying a fancier's whole ring list to another fancier (of any club).
class Cursor;

// Copies every ring shown in `source` (the rings of the fancier shown, in the
// list's order) to the fancier `toSpelerId` through the second cursor
// `target` of the same table: ring number, chip, sex and, for the
// international table, the colour. The sequence number is not copied; the
// sort key is filled as on every save. Pending edits of `source` are posted
// first. All copies are written in one transaction: a failure writes none.
// `source` is left at its end.
bool copyRings(Cursor &source, Cursor &target, int toSpelerId);

// The copy of the chooser: refuses a copy onto the current fancier himself
// (it would only double his list); posts a pending fancier edit, then copies the
// current fancier's rings in the ring mode of the software type (national
// TRingen to TRingen2, international TRingenInt to TRingenInt2).
bool copyRingsToFancier(int toSpelerId);
