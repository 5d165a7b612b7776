#pragma once
// The club's ten tables in one database: an SQLite file, or a database on
// a PostgreSQL server (see StoreLocation). Every post is a committed write
// (on SQLite: its default journal, synchronous FULL) unless it runs inside
// a Transaction, which makes a series of posts atomic and fast. What the
// two engines say their own way (column types, the list of tables, the
// numbers of new records, a lost connection) is answered here and nowhere
// else.
#include "data/StoreLocation.h"
#include "data/TableDef.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <stdexcept>

struct sqlite3;

// An error of the table engine: shown by the standard error box.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// Thrown by a record rule to stop the operation silently (no message).
struct SilentAbort {};

// Told of the outermost transaction's beginning and end: the open cursors,
// which note the record being edited when it begins and read their rows
// again after a rollback (that may throw StoreError).
class TransactionObserver {
public:
    virtual void beforeTransaction() = 0;
    virtual void afterCommit() = 0;
    virtual void afterRollback() = 0;

protected:
    ~TransactionObserver() = default;
};

class Database {
public:
    // Opens (and, when it does not exist, creates) the database file.
    explicit Database(const QString &fileName);
    // Opens the database the location names: an SQLite file as above, or a
    // server's database, which must exist (its tables need not).
    explicit Database(const StoreLocation &location);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool isOpen() const { return open_; }
    QString errorText() const { return error_; }
    // Why a server connection failed, for the start-up message.
    enum class Failure { None, Unreachable, LoginRefused, NoSuchDatabase, Other };
    Failure failure() const { return failure_; }
    // The file, or the server connection without its password: what
    // messages name.
    QString fileName() const { return fileName_; }
    const StoreLocation &location() const { return location_; }
    bool isServer() const { return location_.isServer(); }
    QSqlDatabase &sql() { return db_; }
    // Grows when a lost server connection was made again: statements
    // prepared before belong to the old connection and must be prepared anew.
    int connectionGeneration() const { return generation_; }

    // A query prepared on this database; throws StoreError when it fails.
    QSqlQuery prepare(const QString &statement);
    void exec(QSqlQuery &query);
    // Executes one statement. Table names may be given by their file names
    // ("ringen.db"), as the schema statements of the ring upgrade do, and an
    // index is created per table ("Create Index OpRingSort ON "ringen.db" ...").
    void execStatement(const QString &statement);

    bool hasTable(const QString &table);
    QStringList tableNames();
    QStringList columns(const QString &table);
    bool hasIndex(const QString &table, const QString &index);
    void createTable(const TableDef &def);
    // The first ID that the next insert into the table will get is above `id`.
    void reserveIds(const QString &table, int id);
    // The highest ID the table has handed out so far (0: none).
    qint64 lastIssuedId(const QString &table);
    // After records were written with their own IDs: the next new record
    // gets an ID above every one of them.
    void idsFollowRecords(const QString &table);
    // Deletes every record of the table and lets its numbering start again,
    // inside the transaction: a rollback brings back both.
    void clearTable(const QString &table);
    // Sets `field` of every record of the table to what `compute` makes of
    // its `fromField` (a text), and also what `alsoSet` says ("x" = value),
    // with the program's own rule rather than a copy of it in SQL.
    void computeEveryRecord(const QString &table, const QString &field, const QString &fromField,
                            const std::function<QString(const QString &)> &compute, const QString &alsoSet);
    // The statement that inserts a record and answers its new ID.
    static QString insertReturningId(const QString &insert) { return insert + QStringLiteral(" RETURNING \"ID\""); }

    // Transactions nest: only the outermost commit writes. A rollback never
    // throws: an error while undoing is shown in the standard error box; a
    // commit that fails rolls back and throws StoreError.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }
    // Begins a transaction whose reads all see one committed state, even
    // while other copies write (a server's repeatable read).
    void beginSnapshot();

    static QString sqlIndexName(const QString &table, const QString &index);

    // A database whose file or folder cannot be written: said once when it
    // is opened; from then on every edit, insert and delete of a cursor is
    // refused with writeRefusal(), which says so in the user's language.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    QString writeRefusal() const;

    // Open cursors re-read their records when a transaction is rolled back,
    // so no screen shows a record the database no longer holds.
    void addObserver(TransactionObserver *observer) { observers_.append(observer); }
    void removeObserver(TransactionObserver *observer) { observers_.removeAll(observer); }

private:
    void openSqlite(const QString &fileName);
    void openServer();
    // Rolls back and lets the open cursors read again; answers the errors.
    QString rollbackAndReread();
    // After a failed statement: true when the server connection is gone.
    bool connectionLost();
    // Connects again once; answers the error when that failed too.
    QString reconnect();
    QString lostConnectionText();
    // A connection that could not be made again after a loss is tried anew
    // before the next statement: the save after the server is back works.
    void reopenIfClosed();

    StoreLocation location_;
    QString fileName_;
    QString connection_;
    QStringList retired_; // connections lost earlier, kept for their statements
    QSqlDatabase db_;
    bool open_ = false;
    QString error_;
    Failure failure_ = Failure::None;
    int generation_ = 0;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    bool readOnly_ = false;
    QList<TransactionObserver *> observers_;
};

// Writes the committed state of a connection's SQLite database into `file`,
// which must not exist yet. A copy that fails (a full disk, a kill) is removed with
// its journal, so no half copy that looks whole stays behind; `error` then
// says why.
bool copyDatabaseInto(QSqlDatabase &db, const QString &file, QString *error);

// Removes an SQLite file that a failed copy left, with its journal.
void removeDatabaseFile(const QString &file);

// Makes the posts between its construction and commit() one transaction;
// one left uncommitted (an exception, an early return) is rolled back.
class Transaction {
public:
    explicit Transaction(Database &db) : db_(db) { db_.begin(); }
    ~Transaction()
    {
        if (!done_)
            db_.rollback();
    }
    void commit()
    {
        db_.commit();
        done_ = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &db_;
    bool done_ = false;
};

// A function of one text argument that the statements of this connection
// may call by name while the object lives: a statement over a whole table
// then computes with the program's own rule, not a copy of it in SQL. A
// NULL argument comes as an empty string; what the body throws fails the
// statement. It must not outlive the database. SQLite only.
class SqlFunction {
public:
    using Body = std::function<QString(const QString &)>;
    SqlFunction(Database &db, const QString &name, Body body);
    ~SqlFunction();
    SqlFunction(const SqlFunction &) = delete;
    SqlFunction &operator=(const SqlFunction &) = delete;

private:
    Database &db_;
    sqlite3 *connection_;
    QByteArray name_;
};
