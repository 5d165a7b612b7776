#pragma once
// A cursor over one table: the records it shows (restricted by its master
// link and filter, in the order of an index or a field list), one current
// record, and the states browse / edit / insert. The data module's rules
// hook into the moments of a record's life; a hook that throws SilentAbort
// stops the operation without a message.
#include "data/Database.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

// Thrown by a hook to stop the operation silently (no message).
struct SilentAbort {};

enum class LocateOption { None = 0, CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

class Cursor : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class DeleteErrorAction { Fail, Abort };
    using Hook = std::function<void(Cursor &)>;
    using Calculation = std::function<QVariant(const Cursor &, int row)>;

    Cursor(Database &db, const TableDef &table, const QString &name, QObject *parent = nullptr);
    ~Cursor() override;

    const QString &name() const { return name_; }
    const TableDef &table() const { return table_; }
    Database &database() const { return db_; }

    // --- opening -----------------------------------------------------------
    // Throws StoreError when the table is missing or lacks a declared field.
    void open();
    void close();
    bool isOpen() const { return state_ != State::Inactive; }

    // --- order, link, filter ------------------------------------------------
    // An empty name is the primary index (ID). Every other order compares
    // texts without regard to case.
    void setIndexName(const QString &indexName);
    void setIndexFields(const QStringList &fields);
    QString indexName() const { return indexName_; }
    QStringList orderFields() const { return order_; }

    // Shows only the records whose linkField equals the master's current ID
    // and follows the master as it moves.
    void setMaster(Cursor *master, const QString &linkField);
    Cursor *master() const { return master_; }

    // "ID = n" shows the one record; an empty text shows all again.
    void setFilter(const QString &filterText);
    QString filter() const { return filter_; }

    // --- navigation ---------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return recordCount() == 0; }
    int currentRow() const { return current_; } // -1 when there is no record
    int recordCount() const;                    // posted records shown
    int rowCount() const { return int(rows_.size()); } // with a record being inserted
    int recordNo() const;                       // 1 for the first, -1 while inserting
    int recordNoAt(int row) const;              // the same for any row shown
    void refresh();
    bool locate(const QStringList &fields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {});

    // --- values ---------------------------------------------------------------
    QVariant value(const QString &field) const; // calculated fields too
    QVariant valueAt(int row, const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    double number(const QString &field) const { return value(field).toDouble(); }
    int integer(const QString &field) const { return qRound(value(field).toDouble()); }
    bool boolean(const QString &field) const { return value(field).toBool(); }
    int id() const { return integer(QStringLiteral("ID")); }
    // Only in edit or insert state; texts are cut to the field's width.
    void setValue(const QString &field, const QVariant &value);
    bool hasField(const QString &field) const;
    bool isCalculated(const QString &field) const;

    // --- editing ----------------------------------------------------------------
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    bool isModified() const { return modified_; }
    bool edit();
    bool insert(); // a new record before the current one
    bool append(); // a new record at the end
    bool post();   // false when a hook aborted; StoreError when the engine failed
    void cancel();
    bool remove(); // delete the current record
    // Posts a modified record, cancels an unmodified one; false when the
    // post was refused (the record stays in edit state).
    bool checkBrowseMode();
    // Called by the database when its outermost transaction begins: the
    // record being edited or entered now is the one a rollback gives back.
    void beforeTransaction();
    // Called by the database after a rolled-back transaction: the rows are
    // read again, and the record that was being edited or entered when the
    // transaction began is edited or entered again, with what was typed.
    // Throws StoreError when the rows cannot be read again.
    void afterRollback();
    void afterCommit() { pendingAtBegin_.reset(); }

    // True when the last reading of the rows failed: the cursor then shows
    // none of its records (only one being edited or entered), and an
    // operation that needs the whole list must not run on it.
    bool readFailed() const { return readFailed_; }

    // --- hooks ----------------------------------------------------------------
    Hook onNewRecord, beforeInsert, afterInsert, beforeEdit, beforePost, afterPost, beforeDelete;
    std::function<DeleteErrorAction(Cursor &, const StoreError &)> onDeleteError;
    void addCalculatedField(const QString &field, Calculation calculation);

    // --- display freeze -----------------------------------------------------------
    // While disabled, the bound models receive no updates; they catch up once
    // when the last enableControls() resumes them.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return freeze_ > 0; }

signals:
    void rowsReset();              // the rows shown changed as a whole
    void rowChanged(int row);      // values of one row changed
    void currentChanged(int row);  // the current record moved (or was re-read)
    void stateChanged();           // browse / edit / insert

private:
    using Record = QVector<QVariant>;

    // The record being edited or entered, with where it stood.
    struct PendingRecord {
        State state = State::Browse;
        Record buffer, original;
        bool modified = false;
        int row = -1;
        QVariant returnId; // the record an insert returns to when cancelled
    };

    void reload(const QVariant &keepId);
    void readRows();
    void placeCurrent(const QVariant &keepId);
    bool applyOrder(const QStringList &fields);
    void putBack(const PendingRecord &pending);
    QVariant currentId() const;
    QSqlQuery &updateQuery(const QList<int> &fields);
    QSqlQuery *readBackQuery();
    void readBack(QSqlQuery &query);
    void sortRows();
    QSqlQuery &selectQuery();
    bool lessThan(const Record &a, const Record &b) const;
    void placeCurrentInOrder();
    void setCurrent(int row);
    bool startInsert(bool atEnd);
    void beginInsert(int row);
    void onMasterChanged();
    bool detailsCheckBrowseMode();
    void followMaster();
    void writeRecord();
    QVariant masterId() const;
    QVariant toStored(int field, const QVariant &value) const;
    QVariant fromStored(int field, const QVariant &value) const;
    int requireField(const QString &field) const;
    void notifyReset();
    void notifyRow(int row);
    void notifyCurrent();
    void setState(State s);

    Database &db_;
    TableDef table_;
    QString name_;
    State state_ = State::Inactive;
    QVector<Record> rows_;
    Record buffer_;        // the record being edited or inserted
    Record original_;      // the record as it was when editing began
    int current_ = -1;
    int insertReturn_ = -1; // where the cursor stood before an insert
    bool eof_ = true, bof_ = true;
    bool modified_ = false;
    QString indexName_;
    QStringList order_;    // field names; empty: ID
    QVector<int> orderIndex_;
    Cursor *master_ = nullptr;
    QString linkField_;
    int linkIndex_ = -1;
    QList<Cursor *> details_;
    QVariant shownMasterId_;
    bool masterStale_ = false;
    QString filter_;
    qint64 filterId_ = -1;
    QList<QPair<QString, Calculation>> calculated_;
    QString columnList_;
    std::optional<QSqlQuery> insertQuery_, selectQuery_, readBackQuery_;
    QHash<QString, QSqlQuery> updateQueries_; // by the list of fields written
    bool readFailed_ = false;
    std::optional<PendingRecord> pendingAtBegin_;
    bool selectFiltered_ = false;
    int freeze_ = 0;
    bool pendingReset_ = false;
};
