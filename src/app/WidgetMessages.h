#pragma once
// The message service of the running program: message boxes with the
// program's captions and buttons, the standard error box and a small busy
// window.
#include "app/Messages.h"

class QLabel;

class WidgetMessages final : public MessageService {
public:
    ~WidgetMessages() override;
    void showMessage(const QString &text) override;
    Answer messageBox(const QString &text, const QString &caption, Buttons buttons,
                      BoxKind kind = BoxKind::Information) override;
    void showError(const QString &text) override;
    void showBusy(const QString &text) override;
    void hideBusy() override;

private:
    QLabel *busy_ = nullptr;
};
