#pragma once
// The message service of the commands run without a window. What a command
// was asked for (the outcome shown in an information box) goes to standard
// output; notices, warnings, errors, questions and their prompt go to
// standard error, so that a script can take the output as it is. A question
// is answered from standard input (or by assumeYes); anything but yes is no.
#include "base/Messages.h"

#include <cstdio>

class ConsoleMessages : public MessageService {
public:
    explicit ConsoleMessages(bool assumeYes = false) : assumeYes_(assumeYes) {}

    void showMessage(const QString &text) override { print(stderr, text); }
    Answer messageBox(const QString &text, const QString &caption, Buttons buttons, BoxKind kind) override;
    std::optional<QString> inputBox(const QString &, const QString &) override { return std::nullopt; }
    void showError(const QString &text) override { print(stderr, text); }
    void showBusy(const QString &) override {}
    void hideBusy() override {}

    // One message, ended by a line feed and flushed at once.
    static void print(FILE *to, const QString &text);

private:
    bool assumeYes_;
};

// Flushes standard output and says on standard error when what was written
// there did not all arrive (a full disk, a closed pipe); answers false then.
bool standardOutputWritten();
