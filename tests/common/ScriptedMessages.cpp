/*
 * Records each call made to the message service into the public lists and answers boxes from the
 * queued answers, then from the default answer once the queue is empty. The constructor installs
 * this object as the message service and keeps the one it replaced. The destructor puts that one
 * back, so objects made inside one another's lifetime unwind in turn.
 */
#include "common/ScriptedMessages.h"

ScriptedMessages::ScriptedMessages() { previous_ = setMessageService(this); }

ScriptedMessages::~ScriptedMessages() { setMessageService(previous_); }

QStringList ScriptedMessages::texts() const
{
    QStringList all;
    for (const Shown &s : shown)
        all << s.text;
    return all;
}

QString ScriptedMessages::lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }

void ScriptedMessages::showMessage(const QString &text) { shown.append({Shown::Plain, text, applicationTitle()}); }

// messageBox and question take from the same queue, so each queued answer goes to whichever box
// comes next. The box kind is not recorded. overBusy keeps whether a busy text was still shown at
// that moment.
Answer ScriptedMessages::messageBox(const QString &text, const QString &caption, Buttons buttons, BoxKind)
{
    shown.append({Shown::Box, text, caption, buttons, std::nullopt, busyVisible});
    return script_.isEmpty() ? default_ : script_.takeFirst();
}

Answer ScriptedMessages::question(const QString &text, const QString &caption, Buttons buttons, Answer defaultButton)
{
    shown.append({Shown::Box, text, caption, buttons, defaultButton, busyVisible});
    return script_.isEmpty() ? default_ : script_.takeFirst();
}

// The prompt is recorded even when no input is queued; the empty optional then stands for a
// cancelled box.
std::optional<QString> ScriptedMessages::inputBox(const QString &caption, const QString &prompt)
{
    inputPrompts << caption + QLatin1Char('|') + prompt;
    if (inputScript_.isEmpty())
        return std::nullopt;
    return inputScript_.takeFirst();
}

void ScriptedMessages::showError(const QString &text) { shown.append({Shown::Error, text, applicationTitle()}); }

// Earlier busy texts are kept; hideBusy only clears the flag and leaves the list untouched.
void ScriptedMessages::showBusy(const QString &text)
{
    busyTexts << text;
    busyVisible = true;
}

void ScriptedMessages::hideBusy() { busyVisible = false; }
