#pragma once
// Where the data is kept, as the settings screen shows and changes it: the
// connection text of the settings file, checked before it is kept, never
// kept with a password, in force from the next start. $LOFTMATE_DATABASE,
// when set, decides instead and cannot be changed from the screen.
#include <QString>

namespace ConnectionSetting {
// $LOFTMATE_DATABASE is set: the settings file's value does not count.
bool fromEnvironment();
// The text the screen shows: the connection in force, without any password.
QString shownText();

enum class Outcome { Unchanged, Saved, Refused };
// Keeps a typed connection text when it names another database than the
// one kept. A text that names none, holds a password or cannot be written
// is refused with a message and nothing is kept; a kept change is
// confirmed with the note that it counts from the next start.
Outcome store(const QString &typed);
} // namespace ConnectionSetting
