/*
 * Keeps the installed watch; installing null puts back a watch that never sees Escape, so
 * escapeWatch() always answers one.
 */
#include "link/EscapeWatch.h"

namespace {
class NoEscape final : public EscapeWatch {
public:
    bool escapePressed() override { return false; }
    bool escapeDown() override { return false; }
};

NoEscape none;
EscapeWatch *current = &none;
} // namespace

EscapeWatch &escapeWatch() { return *current; }

EscapeWatch *setEscapeWatch(EscapeWatch *watch)
{
    EscapeWatch *old = current;
    current = watch ? watch : &none;
    return old;
}
