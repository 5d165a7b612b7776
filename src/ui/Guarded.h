#pragma once
// Runs a cursor operation from a screen's handler: an error of the table
// store is shown by the standard error box and the program goes on. Answers
// what the operation answered, false when it failed or a rule refused.
#include "app/Messages.h"
#include "data/Cursor.h"

template <typename F>
bool guarded(F &&operation)
{
    try {
        return operation();
    } catch (const StoreError &e) {
        messages().showError(e.text());
    } catch (const SilentAbort &) {
    }
    return false;
}
