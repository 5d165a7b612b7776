#include "base/Messages.h"

namespace {
class SilentMessages final : public MessageService {
public:
    void showMessage(const QString &) override {}
    Answer messageBox(const QString &, const QString &, Buttons b, BoxKind) override
    {
        return b == Buttons::YesNo || b == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> inputBox(const QString &, const QString &) override { return std::nullopt; }
    void showError(const QString &) override {}
    void showBusy(const QString &) override {}
    void hideBusy() override {}
};

SilentMessages silent;
MessageService *current = &silent;
} // namespace

MessageService &messages() { return *current; }

MessageService *setMessageService(MessageService *service)
{
    MessageService *old = current;
    current = service ? service : &silent;
    return old;
}

QString applicationTitle() { return QStringLiteral("Dravel Velmar Software"); }
