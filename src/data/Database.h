#pragma once
// One SQLite database file: the club's ten tables. Every post is a
// committed write (SQLite's default journal, synchronous FULL) unless it
// runs inside a Transaction, which makes a series of posts atomic and fast.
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
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool isOpen() const { return open_; }
    QString errorText() const { return error_; }
    QString fileName() const { return fileName_; }
    QSqlDatabase &sql() { return db_; }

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
    void createTable(const TableDef &def);
    // The first ID that the next insert into the table will get is above `id`.
    void reserveIds(const QString &table, int id);

    // Transactions nest: only the outermost commit writes. A rollback never
    // throws: an error while undoing is shown in the standard error box; a
    // commit that fails rolls back and throws StoreError.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }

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
    // Rolls back and lets the open cursors read again; answers the errors.
    QString rollbackAndReread();

    QString fileName_;
    QString connection_;
    QSqlDatabase db_;
    bool open_ = false;
    QString error_;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    bool readOnly_ = false;
    QList<TransactionObserver *> observers_;
};

// Writes the committed state of a connection's database into `file`, which
// must not exist yet. A copy that fails (a full disk, a kill) is removed with
// its journal, so no half copy that looks whole stays behind; `error` then
// says why.
bool copyDatabaseInto(QSqlDatabase &db, const QString &file, QString *error);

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
// statement. It must not outlive the database.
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
