#pragma once
// The message service of the running program: message boxes with the
// program's captions and buttons, the standard error box and the busy
// window.
#include "base/Messages.h"

class WidgetMessages final : public MessageService {
public:
    void showMessage(const QString &text) override;
    Answer messageBox(const QString &text, const QString &caption, Buttons buttons,
                      BoxKind kind = BoxKind::Information) override;
    Answer question(const QString &text, const QString &caption, Buttons buttons, Answer defaultButton) override;
    std::optional<QString> inputBox(const QString &caption, const QString &prompt) override;
    void showError(const QString &text) override;
    void showBusy(const QString &text) override;
    void hideBusy() override;
    bool busyShown() const override;
    void showBusyProgress(int done, int total) override;
};
