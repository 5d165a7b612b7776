#include "data/Database.h"

#include "base/Messages.h"
#include "base/Strings.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {
// "The data cannot be written: ..." in the user's language.
constexpr int CannotBeWritten = 1204;
} // namespace

namespace {
QAtomicInt connectionCounter;

// The connection of Qt's SQLite driver. The program links the same shared
// SQLite library as the driver, so the handle is one this code may use.
sqlite3 *sqliteHandle(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw StoreError(LangString(1075).arg(db.databaseName()));
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        throw StoreError(LangString(1076).arg(db.databaseName()));
    return connection;
}

// SQLite itself ends a transaction that a full disk or an I/O error broke
// off; there is nothing left to roll back then.
bool engineInTransaction(QSqlDatabase &db)
{
    try {
        return !sqlite3_get_autocommit(sqliteHandle(db));
    } catch (const StoreError &) {
        return true; // let the rollback say what is wrong
    }
}

QString withLine(const QString &text, const QString &more)
{
    return more.isEmpty() ? text : text + QLatin1Char('\n') + more;
}

QString sqlType(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::AutoInc: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Number: return QStringLiteral("REAL");
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(f.width);
    case FieldType::Memo: return QStringLiteral("TEXT");
    case FieldType::Logical: return QStringLiteral("BOOLEAN");
    case FieldType::Date: return QStringLiteral("DATE");
    }
    return QStringLiteral("TEXT");
}

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// A table file name in a statement ("ringen.db") names the table "ringen".
QString tableOfFile(QString name)
{
    if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        name.chop(3);
    return name;
}
} // namespace

Database::Database(const QString &fileName) : fileName_(fileName)
{
    connection_ = QStringLiteral("loftmate-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(fileName);
    if (!db_.open()) {
        error_ = db_.lastError().text();
        return;
    }
    // A file that is not a database opens without complaint: the first
    // statement tells.
    QSqlQuery probe(db_);
    if (!probe.exec(QStringLiteral("PRAGMA schema_version"))) {
        error_ = probe.lastError().text();
        db_.close();
        return;
    }
    QSqlQuery(db_).exec(QStringLiteral("PRAGMA synchronous=FULL"));
    open_ = true;
}

Database::~Database()
{
    if (db_.isOpen()) {
        if (depth_ > 0)
            db_.rollback();
        db_.close();
    }
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

QSqlQuery Database::prepare(const QString &statement)
{
    QSqlQuery q(db_);
    if (!q.prepare(statement))
        throw StoreError(QStringLiteral("%1\n%2").arg(q.lastError().text(), statement));
    return q;
}

QString Database::writeRefusal() const
{
    return LangString(CannotBeWritten).arg(QDir::toNativeSeparators(fileName_));
}

void Database::exec(QSqlQuery &query)
{
    if (query.exec())
        return;
    // A file that became read-only meanwhile: said as at start-up, not in the engine's words.
    if ((query.lastError().nativeErrorCode().toInt() & 0xFF) == SQLITE_READONLY)
        throw StoreError(writeRefusal());
    throw StoreError(QStringLiteral("%1 (%2)").arg(query.lastError().text(), fileName_));
}

void Database::execStatement(const QString &statement)
{
    QString s = statement.simplified();
    // "Create Index X ON t (...)": SQLite's index names are database-wide,
    // so each table's index gets the table's name in front.
    static const QRegularExpression createIndex(
        QStringLiteral(R"re(^create\s+index\s+"?(\w+)"?\s+on\s+"?([^"\s(]+)"?\s*\()re"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = createIndex.match(s);
    if (m.hasMatch()) {
        const QString table = tableOfFile(m.captured(2));
        s = QStringLiteral("CREATE INDEX %1 ON %2 (").arg(quoted(sqlIndexName(table, m.captured(1))),
                                                           quoted(table))
            + s.mid(m.capturedEnd());
    } else {
        static const QRegularExpression fileName(QStringLiteral(R"re("([^"]+)\.db")re"),
                                                 QRegularExpression::CaseInsensitiveOption);
        s.replace(fileName, QStringLiteral("\"\\1\""));
    }
    QSqlQuery q(db_);
    if (!q.exec(s))
        throw StoreError(QStringLiteral("%1\n%2").arg(q.lastError().text(), statement));
}

bool Database::hasTable(const QString &table)
{
    QSqlQuery q = prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
    q.addBindValue(table);
    exec(q);
    return q.next();
}

QStringList Database::tableNames()
{
    QSqlQuery q = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
    exec(q);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList Database::columns(const QString &table)
{
    QStringList names;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table))))
        throw StoreError(q.lastError().text());
    while (q.next())
        names << q.value(1).toString();
    return names;
}

void Database::createTable(const TableDef &def)
{
    QStringList cols;
    for (const FieldDef &f : def.fields)
        cols << quoted(f.name) + QLatin1Char(' ') + sqlType(f);
    execStatement(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), cols.join(QStringLiteral(", "))));
    for (const IndexDef &ix : def.indexes) {
        QStringList fields;
        for (const QString &f : ix.fields)
            fields << quoted(f);
        // execStatement puts the table's name in front of the index's.
        execStatement(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                          .arg(quoted(ix.name), quoted(def.name), fields.join(',')));
    }
}

void Database::reserveIds(const QString &table, int id)
{
    QSqlQuery q = prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = ?"));
    q.addBindValue(id);
    q.addBindValue(table);
    exec(q);
    if (q.numRowsAffected() == 0) {
        QSqlQuery ins = prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
        ins.addBindValue(table);
        ins.addBindValue(id);
        exec(ins);
    }
}

void Database::begin()
{
    if (depth_++ == 0) {
        rollbackOnly_ = false;
        if (!db_.transaction()) {
            depth_ = 0;
            throw StoreError(QStringLiteral("%1 (%2)").arg(db_.lastError().text(), fileName_));
        }
        for (TransactionObserver *observer : std::as_const(observers_))
            observer->beforeTransaction();
    }
}

void Database::commit()
{
    if (depth_ == 0)
        return;
    if (--depth_ > 0)
        return;
    if (rollbackOnly_) {
        const QString rereadError = rollbackAndReread();
        throw StoreError(withLine(LangString(1074).arg(fileName_), rereadError));
    }
    if (!db_.commit()) {
        const QString error = QStringLiteral("%1 (%2)").arg(db_.lastError().text(), fileName_);
        // The posts are gone: no cursor may go on showing them.
        throw StoreError(withLine(error, rollbackAndReread()));
    }
    for (TransactionObserver *observer : std::as_const(observers_))
        observer->afterCommit();
}

void Database::rollback()
{
    if (depth_ == 0)
        return;
    if (--depth_ > 0) {
        rollbackOnly_ = true; // the outermost scope will roll back
        return;
    }
    // Called from destructors while an error unwinds: nothing may be thrown
    // from here, so what goes wrong is said in the standard error box.
    const QString error = rollbackAndReread();
    if (!error.isEmpty())
        messages().showError(error);
}

QString Database::rollbackAndReread()
{
    QStringList errors;
    if (engineInTransaction(db_) && !db_.rollback())
        errors << QStringLiteral("%1 (%2)").arg(db_.lastError().text(), fileName_);
    for (TransactionObserver *observer : QList<TransactionObserver *>(observers_)) {
        try {
            observer->afterRollback();
        } catch (const StoreError &e) {
            errors << e.text();
        } catch (const SilentAbort &) {
        } catch (const std::exception &e) {
            errors << QString::fromLocal8Bit(e.what());
        }
    }
    errors.removeDuplicates();
    return errors.join(QLatin1Char('\n'));
}

bool copyDatabaseInto(QSqlDatabase &db, const QString &file, QString *error)
{
    QSqlQuery vacuum(db);
    if (vacuum.prepare(QStringLiteral("VACUUM INTO ?"))) {
        vacuum.addBindValue(file);
        if (vacuum.exec())
            return true;
    }
    *error = vacuum.lastError().text();
    for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal")})
        QFile::remove(file + suffix);
    return false;
}

QString Database::sqlIndexName(const QString &table, const QString &index)
{
    return table + QLatin1Char('_') + index;
}

// --- functions for statements ---------------------------------------------------------

namespace {

void callTextFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const auto &body = *static_cast<const SqlFunction::Body *>(sqlite3_user_data(context));
    // Nothing may be thrown through the engine: an error fails the statement.
    try {
        const void *text = sqlite3_value_text16(arguments[0]);
        const QString argument = text ? QString(static_cast<const QChar *>(text), sqlite3_value_bytes16(arguments[0]) / 2)
                                      : QString();
        const QString result = body(argument);
        sqlite3_result_text16(context, result.utf16(), int(result.size() * 2), SQLITE_TRANSIENT);
    } catch (const StoreError &e) {
        sqlite3_result_error16(context, e.text().utf16(), int(e.text().size() * 2));
    } catch (const std::exception &e) {
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, LangString(1078).toUtf8().constData(), -1);
    }
}
} // namespace

SqlFunction::SqlFunction(Database &db, const QString &name, Body body)
    : db_(db), connection_(sqliteHandle(db.sql())), name_(name.toUtf8())
{
    // The engine owns the body and deletes it with the function, also when
    // the definition fails.
    const int rc = sqlite3_create_function_v2(
        connection_, name_.constData(), 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
        new Body(std::move(body)), callTextFunction, nullptr, nullptr,
        [](void *owned) { delete static_cast<Body *>(owned); });
    if (rc != SQLITE_OK)
        throw StoreError(LangString(1077)
                             .arg(name, QString::fromUtf8(sqlite3_errstr(rc)), db_.fileName()));
}

SqlFunction::~SqlFunction()
{
    if (db_.sql().isOpen())
        sqlite3_create_function_v2(connection_, name_.constData(), 1, SQLITE_UTF16, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
}
