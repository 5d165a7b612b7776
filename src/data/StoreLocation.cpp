/*
 * Turns a connection text into a StoreLocation. An empty text or "sqlite" means the SQLite file in
 * the given folder, and a postgresql or postgres URL fills in the server fields. connectionText
 * rebuilds such a URL in one form, and saveConnectionSetting writes that form to the settings
 * file. configuredConnection takes the LOFTMATE_DATABASE environment variable when it is set and
 * the saved setting otherwise. Errors go through the optional error pointer, with any password
 * left out of the text.
 */
#include "data/StoreLocation.h"

#include "base/Registry.h"
#include "base/Strings.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The settings file's value that names the database.
const QString SettingKey = QStringLiteral("Database");
const QString DatabaseFileName = QStringLiteral("loftmate.sqlite");
// "%1 is not a database connection: ..." in the user's language.
constexpr int NotAConnection = 1600;
constexpr int NoDatabaseNamed = 1601;

// A text that is no connection may still hold a password: what stands
// between "://user:" and "@" is left out of the message.
QString withoutPassword(QString text)
{
    const int scheme = text.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return text;
    const int at = text.indexOf(QLatin1Char('@'), scheme + 3);
    const int colon = text.indexOf(QLatin1Char(':'), scheme + 3);
    if (at > 0 && colon > 0 && colon < at)
        text.remove(colon, at - colon);
    return text;
}
} // namespace

StoreLocation StoreLocation::sqliteFile(const QString &file)
{
    StoreLocation l;
    l.file_ = file;
    return l;
}

std::optional<StoreLocation> StoreLocation::parse(const QString &text, const QString &folder, QString *error)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        return sqliteFile(QDir(folder).filePath(DatabaseFileName));
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres"))) {
        if (error)
            *error = LangString(NotAConnection).arg(withoutPassword(trimmed));
        return std::nullopt;
    }
    StoreLocation l;
    l.engine_ = Engine::PostgreSQL;
    l.user_ = url.userName();
    l.password_ = url.password();
    l.host_ = url.host();
    // The port is -1 when the URL names none.
    l.port_ = url.port(-1);
    // The path loses its leading slash: "/club" gives "club".
    l.database_ = url.path().mid(1);
    // libpq's own form for a socket folder: "postgresql://user@/db?host=/run/postgresql".
    const QUrlQuery query(url);
    // A host or port given in the query overrides the URL's own; a port that is not a number gives
    // 0.
    if (query.hasQueryItem(QStringLiteral("host")))
        l.host_ = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (query.hasQueryItem(QStringLiteral("port")))
        l.port_ = query.queryItemValue(QStringLiteral("port")).toInt();
    // The database name must be present and a single segment, so the path "/a/b" gives "a/b" and
    // is rejected.
    if (l.database_.isEmpty() || l.database_.contains(QLatin1Char('/'))) {
        if (error)
            *error = LangString(NoDatabaseNamed).arg(l.connectionText());
        return std::nullopt;
    }
    return l;
}

StoreLocation StoreLocation::withDatabase(const QString &database) const
{
    StoreLocation l = *this;
    l.database_ = database;
    return l;
}

QString StoreLocation::connectionText() const
{
    if (!isServer())
        return QString();
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user_);
    // A host that starts with "/" is a socket folder: it stays out of the authority and is added
    // afterwards as the query "?host=".
    const bool socketFolder = host_.startsWith(QLatin1Char('/'));
    if (!socketFolder)
        url.setHost(host_);
    // A port of -1 leaves the port out of the URL.
    url.setPort(port_);
    url.setPath(QLatin1Char('/') + database_);
    QString text = url.toString(QUrl::FullyEncoded);
    if (socketFolder) {
        // QUrl drops the empty authority of "postgresql://user@/db" without a user.
        if (user_.isEmpty())
            text = QStringLiteral("postgresql:///") + database_;
        text += QStringLiteral("?host=") + host_;
    }
    return text;
}

QString StoreLocation::displayText() const
{
    return isServer() ? connectionText() : QDir::toNativeSeparators(file_);
}

QString environmentConnection() { return qEnvironmentVariable("LOFTMATE_DATABASE").trimmed(); }

QString savedConnection() { return openRegistryKey()->value(SettingKey).toString().trimmed(); }

QString configuredConnection()
{
    const QString fromEnvironment = environmentConnection();
    // A value set in the environment wins over the saved one, whatever it holds.
    return fromEnvironment.isEmpty() ? savedConnection() : fromEnvironment;
}

bool saveConnectionSetting(const QString &text)
{
    // Only a text that parses is saved; choosing SQLite removes the key, and a server is stored in
    // the form connectionText gives.
    const auto parsed = StoreLocation::parse(text, QString());
    if (!parsed)
        return false;
    auto key = openRegistryKey();
    const QVariant before = key->value(SettingKey);
    if (!parsed->isServer())
        key->remove(SettingKey);
    else
        key->setValue(SettingKey, parsed->connectionText());
    key->sync();
    // The status is checked only after sync, when the write has been attempted.
    if (key->status() == QSettings::NoError)
        return true;
    // Not written: the value this process holds goes back to the file's, so
    // that the next setting written (the language) does not write it after all.
    if (before.isValid())
        key->setValue(SettingKey, before);
    else
        key->remove(SettingKey);
    return false;
}

std::optional<StoreLocation> configuredLocation(const QString &folder, QString *error)
{
    return StoreLocation::parse(configuredConnection(), folder, error);
}
