#pragma once
// The windows the program shows while it works (the busy window, the
// antenna window) stand in front of the screen that started the work: each
// is shown as a transient child of the modal screen in front (else of the
// active window), so a
// window manager keeps it above that screen, and it leaves the keyboard with
// that screen. Hidden again, it belongs to no screen.
class QWidget;

namespace WorkWindow {
// Shows window in front of the active window (or raises it when shown).
void showInFront(QWidget *window);
// Hides window and gives it up as a child of the screen it stood on.
void hide(QWidget *window);
} // namespace WorkWindow
