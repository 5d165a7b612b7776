#pragma once
// A screen closed by Escape or by its close box while it holds unsaved
// changes asks "Save the changes?": Yes saves as OK does (and the screen
// stays open when that save is refused), No closes without them, Cancel
// goes back to the screen. The screen's own Cancel button still discards.
#include <functional>

class QDialog;

namespace UnsavedChanges {
// hasChanges answers whether anything typed is unsaved; save runs the
// screen's OK (it closes the screen when the save succeeds).
void guard(QDialog *dialog, std::function<bool()> hasChanges, std::function<void()> save);
} // namespace UnsavedChanges
