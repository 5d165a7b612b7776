#pragma once
// What the reports read from the data module, without moving its cursors.
#include <QList>
#include <functional>

class Cursor;

namespace ReportData {
// The rows of a cursor that hold a saved record, in its order (a record
// still being added is not printed).
QList<int> savedRows(const Cursor &cursor);

// Runs `show` while the fancier cursor holds only its current fancier, then
// puts its former filter back and stands on that fancier again, also when
// `show` throws. Pending edits are saved first; when the save is refused
// (its rule has spoken) nothing is shown and false is answered.
bool withCurrentFancierOnly(Cursor &speler, const std::function<void()> &show);
} // namespace ReportData
