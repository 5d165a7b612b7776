#pragma once
// The national and the international ring lists live side by side; the
// software type decides which one the screens show. A change of type that
// hides a list still holding rings tells the user so, once, so that nobody
// takes the rings for lost.
#include <QString>
#include <optional>

class Database;

// Posted rings of the national (false) or the international (true) list;
// 0 when the list's table is missing.
int ringListCount(Database &db, bool international);

// The text that tells of the rings the new type keeps but does not show, or
// none when the change hides no rings. A type not yet chosen (-1) shows the
// national list.
std::optional<QString> hiddenRingsNotice(Database &db, int oldType, int newType);

// Shows that text through the message service when there is one. A list that
// cannot be counted is passed over in silence: the change itself stands.
void tellOfHiddenRings(Database &db, int oldType, int newType);
