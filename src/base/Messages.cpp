/*
 * Keeps the process-wide message service. Until one is installed, a silent service shows nothing
 * and agrees to every question. Answers are also mapped to the toolkit's translated button words.
 */
#include "base/Messages.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
class SilentMessages final : public MessageService {
public:
    void showMessage(const QString &) override {}
    Answer messageBox(const QString &, const QString &, Buttons b, BoxKind) override
    {
        // YesNo and YesNoCancel give Yes; Ok and OkCancel give Ok. A question asked with no
        // service installed therefore goes ahead.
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
    // A null service puts the silent one back, so messages() always has an object to return.
    current = service ? service : &silent;
    return old;
}

QString buttonName(Answer answer)
{
    // The toolkit's own words for its standard buttons, with their translation.
    const char *word = "&Yes";
    switch (answer) {
    case Answer::Ok: word = "OK"; break;
    case Answer::Cancel: word = "Cancel"; break;
    case Answer::Yes: word = "&Yes"; break;
    case Answer::No: word = "&No"; break;
    }
    QString text = QCoreApplication::translate("QPlatformTheme", word);
    // Drops a single ampersand accelerator marker: "&Yes" becomes "Yes". For a doubled "&&", only
    // the second ampersand is removed, leaving one literal "&".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text;
}

QString applicationTitle() { return QStringLiteral("Dravel Velmar Software"); }
