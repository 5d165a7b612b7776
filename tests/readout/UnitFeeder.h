#pragma once
// The message service of a readout test: records everything shown (through
// ScriptedMessages), answers "Connect device to read out" with OK for as
// many units as the test connects, then Cancel, and the question about an
// existing file as scripted. A hook runs before each unit is connected.
#include "common/ScriptedMessages.h"

#include <functional>

class UnitFeeder final : public MessageService {
public:
    explicit UnitFeeder(int units) : units(units) { previous_ = setMessageService(this); }
    ~UnitFeeder() override { setMessageService(previous_); }

    ScriptedMessages shown;
    int units;
    int connected = 0;
    Answer fileAnswer = Answer::Yes;
    std::function<void(int unit)> beforeUnit;

    // What was shown after the readout began, without the unit questions.
    QStringList texts() const
    {
        QStringList t = shown.texts();
        t.removeAll(QStringLiteral("Connect device to read out"));
        return t;
    }

    void showMessage(const QString &text) override { shown.showMessage(text); }
    Answer messageBox(const QString &text, const QString &caption, Buttons buttons, BoxKind kind) override
    {
        shown.messageBox(text, caption, buttons, kind);
        if (caption == QLatin1String("Readout clocks"))
            return fileAnswer;
        if (text != QLatin1String("Connect device to read out"))
            return Answer::Ok;
        if (connected == units)
            return Answer::Cancel;
        if (beforeUnit)
            beforeUnit(connected);
        ++connected;
        return Answer::Ok;
    }
    Answer question(const QString &text, const QString &caption, Buttons buttons, Answer defaultButton) override
    {
        shown.question(text, caption, buttons, defaultButton);
        return caption == QLatin1String("Readout clocks") ? fileAnswer : messageBox(text, caption, buttons, BoxKind::Question);
    }
    std::optional<QString> inputBox(const QString &c, const QString &p) override { return shown.inputBox(c, p); }
    void showError(const QString &text) override { shown.showError(text); }
    void showBusy(const QString &text) override { shown.showBusy(text); }
    void hideBusy() override { shown.hideBusy(); }

private:
    MessageService *previous_ = nullptr;
};
