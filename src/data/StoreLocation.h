#pragma once
// Where the club's data is kept: the SQLite file in the data folder (the
// default, which needs nothing), or a database on a PostgreSQL server for
// clubs that work from more than one PC. The choice is a connection text:
// empty or "sqlite" for the file, "postgresql://user@host:port/database" for
// a server (a Unix socket folder as "?host=/run/postgresql"). Passwords come
// from the server's own conventions (~/.pgpass, PGPASSWORD, peer login); one
// written into the text is used for the connection but never shown or kept.
#include <QString>
#include <optional>

class StoreLocation {
public:
    enum class Engine { SQLite, PostgreSQL };

    static StoreLocation sqliteFile(const QString &file);
    // The location a connection text names; `folder` is the data folder that
    // holds the SQLite file. No value (and `error` says why) when the text
    // is neither.
    static std::optional<StoreLocation> parse(const QString &text, const QString &folder, QString *error = nullptr);

    Engine engine() const { return engine_; }
    bool isServer() const { return engine_ == Engine::PostgreSQL; }
    QString file() const { return file_; } // SQLite only

    QString host() const { return host_; }
    int port() const { return port_; } // -1: the server's default
    QString user() const { return user_; }
    QString password() const { return password_; }
    QString database() const { return database_; }

    // The same server with another database on it (the tests make one each).
    StoreLocation withDatabase(const QString &database) const;

    // For messages and the information box: the file, or the connection
    // text without any password.
    QString displayText() const;
    // The connection text itself (a server's without its password), as the
    // settings keep it.
    QString connectionText() const;

private:
    Engine engine_ = Engine::SQLite;
    QString file_;
    QString host_, user_, password_, database_;
    int port_ = -1;
};

// The connection text in force: $LOFTMATE_DATABASE, else the "Database"
// value of the settings file; empty means the SQLite file.
QString configuredConnection();
// $LOFTMATE_DATABASE alone, which overrides the settings file; empty when unset.
QString environmentConnection();
// The settings file's "Database" value alone.
QString savedConnection();
// Keeps a connection text in the settings file (never a password); false
// when the text names no database or the settings file cannot be written.
bool saveConnectionSetting(const QString &text);
// The location in force for the data folder, or no value with the reason.
std::optional<StoreLocation> configuredLocation(const QString &folder, QString *error = nullptr);
