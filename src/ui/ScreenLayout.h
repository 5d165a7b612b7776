#pragma once
// How every screen of the program is sized and walked through, in one place
// so that each screen gets it without code of its own:
// - a window's size comes from its layout in the current language each time
//   it is shown; the size it was given when built is kept as its minimum,
//   so a caption longer than the design allowed grows the window instead of
//   being cut; a place and a larger size the user gave it are kept, also
//   into the next run (the user's settings);
// - Tab walks the controls as they are read: from top to bottom and left to
//   right, a panel of fields to its end before the panel beside it.
// Qt's own dialogs (message boxes, file and print dialogs) are left alone.
class QWidget;

// Installs the policy over the whole application; a second call does nothing.
void installScreenLayout();

// Sizes a window to its layout now (after its texts changed while it is open).
void fitWindowToLayout(QWidget *window);

// Puts the tab order of a window's controls in reading order, following
// its layouts; controls outside them come last, top to bottom.
void orderTabsByPosition(QWidget *window);

// Puts the focus of a dialog in its first field, unless it is in a field already.
void focusFirstField(QWidget *window);

// True for the program's own windows, which the policy sizes and orders.
bool isProgramWindow(const QWidget *window);

// True while a window other than `except` stays on top of the others (the
// splash while the program starts): a window that must be seen then has to
// stay on top too.
bool anotherWindowStaysOnTop(const QWidget *except);
