#pragma once
// Runs a cursor operation from a screen's handler: an error of the table
// store is shown by the standard error box and the program goes on. Answers
// what the operation answered (true for an operation that answers nothing),
// false when it failed or a rule refused.
#include "base/Messages.h"
#include "data/Cursor.h"

#include <type_traits>

template <typename F>
bool guarded(F &&operation)
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
            operation();
            return true;
        } else {
            return bool(operation());
        }
    } catch (const StoreError &e) {
        messages().showError(e.text());
    } catch (const SilentAbort &) {
    }
    return false;
}
