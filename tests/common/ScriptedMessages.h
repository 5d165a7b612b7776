#pragma once
// A message service for tests: records every message, box and busy text,
// and answers boxes from a script (then with a default answer).
#include "base/Messages.h"

#include <QList>
#include <optional>
#include <QStringList>

class ScriptedMessages final : public MessageService {
public:
    struct Shown {
        enum Kind { Plain, Box, Error } kind;
        QString text;
        QString caption;
        Buttons buttons = Buttons::Ok;
        // The button Enter presses; none named: the first, as the toolkit has it.
        std::optional<Answer> defaultButton;
        bool overBusy = false; // the busy text was still shown
    };

    ScriptedMessages();  // installs itself
    ~ScriptedMessages() override; // puts back the service it replaced

    void answer(Answer a) { script_.append(a); }
    void setDefaultAnswer(Answer a) { default_ = a; }
    // The next input box is answered with this text (unscripted: cancelled).
    void answerInput(const QString &text) { inputScript_.append(text); }

    QList<Shown> shown;
    QStringList busyTexts;
    QStringList inputPrompts; // "caption|prompt" of every input box, in order
    bool busyVisible = false;
    QList<QPair<int, int>> busyProgress; // (done, total) of every progress shown

    QStringList texts() const;   // every text shown, in order
    QString lastText() const;
    void clear()
    {
        shown.clear();
        busyTexts.clear();
        busyProgress.clear();
        inputPrompts.clear();
        inputScript_.clear();
    }

    void showMessage(const QString &text) override;
    Answer messageBox(const QString &text, const QString &caption, Buttons buttons, BoxKind kind) override;
    Answer question(const QString &text, const QString &caption, Buttons buttons, Answer defaultButton) override;
    std::optional<QString> inputBox(const QString &caption, const QString &prompt) override;
    void showError(const QString &text) override;
    void showBusy(const QString &text) override;
    void hideBusy() override;
    bool busyShown() const override { return busyVisible; }
    void showBusyProgress(int done, int total) override { busyProgress.append({done, total}); }

private:
    QList<Answer> script_;
    QStringList inputScript_;
    Answer default_ = Answer::Ok;
    MessageService *previous_ = nullptr;
};
