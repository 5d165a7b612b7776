#pragma once
// Small pieces the screens share: running a cursor operation from a
// handler, and building named buttons and button rows.
#include "app/Messages.h"
#include "data/Cursor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <initializer_list>
#include <type_traits>

// Runs a cursor operation from an event handler. An error of the table
// store is shown by the standard error box and the program goes on; a rule
// that aborts silently shows nothing. Answers false in both cases, and the
// operation's own answer when it returns one.
template <typename F> bool guarded(F &&operation)
{
    try {
        if constexpr (std::is_same_v<std::invoke_result_t<F>, void>) {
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

// A button known by its designer name; Enter does not press it.
inline QPushButton *namedButton(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The buttons at the right of a row.
inline QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}
