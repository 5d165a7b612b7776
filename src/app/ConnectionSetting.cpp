#include "app/ConnectionSetting.h"

#include "base/Messages.h"
#include "base/Registry.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/StoreLocation.h"

namespace {
constexpr int HoldsPassword = 1703, CannotBeKept = 1704, TakenAtNextStart = 1705;

// What the text names, compared without the form it was written in.
QString canonical(const std::optional<StoreLocation> &location)
{
    return location ? location->connectionText() : QString();
}
} // namespace

namespace ConnectionSetting {
bool fromEnvironment() { return !environmentConnection().isEmpty(); }

QString shownText()
{
    const QString text = fromEnvironment() ? environmentConnection() : savedConnection();
    const auto location = StoreLocation::parse(text, QString());
    // A text that does not read is shown as it is: start-up has refused it
    // already, and it holds no password that could be found.
    return location ? location->connectionText() : text;
}

Outcome store(const QString &typed)
{
    QString why;
    const auto location = StoreLocation::parse(typed, dataDirectory(), &why);
    if (!location) {
        messages().showMessage(why);
        return Outcome::Refused;
    }
    if (!location->password().isEmpty()) {
        messages().showMessage(LangString(HoldsPassword));
        return Outcome::Refused;
    }
    const auto kept = StoreLocation::parse(savedConnection(), dataDirectory());
    if (kept && canonical(kept) == canonical(location))
        return Outcome::Unchanged;
    if (!saveConnectionSetting(typed)) {
        messages().showMessage(LangString(CannotBeKept).arg(openRegistryKey()->fileName()));
        return Outcome::Refused;
    }
    messages().showMessage(LangString(TakenAtNextStart).arg(location->displayText()));
    return Outcome::Saved;
}
} // namespace ConnectionSetting
