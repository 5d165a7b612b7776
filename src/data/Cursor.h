#pragma once
// A cursor over one table: the records it shows (restricted by its master
// link and filter, in the order of an index or a field list), one current
// record, and the states browse / edit / insert. The data module's rules
// hook into the moments of a record's life; a hook that throws SilentAbort
// stops the operation without a message.
//
// The class is written in parts, one concern to a file:
//   Cursor.cpp            opening, reading the rows, moving, values, display freeze
//   CursorEditing.cpp     the edit buffer and the states browse / edit / insert
//   CursorLinks.cpp       master and details: following the master, posting details
//   CursorRollback.cpp    the record given back after a rolled-back transaction
//   CursorSharing.cpp     other copies of the program writing the same table
// with its helpers CursorStatements (the SQL it writes), RowOrder (order,
// locate, filter), FieldValues (stored values) and EditBuffer.
#include "data/CursorStatements.h"
#include "data/Database.h"
#include "data/EditBuffer.h"
#include "data/RowOrder.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class Cursor : public QObject, private TransactionObserver {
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
    QStringList orderFields() const { return orderFields_; }

    // Shows only the records whose linkField equals the master's current ID
    // and follows the master as it moves.
    void setMaster(Cursor *master, const QString &linkField);
    Cursor *master() const { return master_; }

    // "ID = n" shows the one record; an empty text shows all again.
    void setFilter(const QString &filterText);
    QString filter() const { return filter_; }

    // --- navigation ---------------------------------------------------------
    // A move reads the record it lands on again, so that it shows what other
    // copies of the program saved meanwhile; not while the display is frozen
    // (a walk through the rows).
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
    bool isModified() const { return edit_.modified; }
    // Starts from the record as stored now; StoreError when another copy
    // deleted it.
    bool edit();
    bool insert(); // a new record before the current one
    bool append(); // a new record at the end
    // False when a hook aborted; StoreError when the engine failed, when
    // another copy of the program deleted the record, or when it changed one
    // of the fields this save writes since editing began. The record then
    // stays in edit state, showing the stored values with the user's own
    // changes: a second save writes those over the other copy's.
    bool post();
    void cancel();
    bool remove(); // delete the current record
    // Posts a modified record, cancels an unmodified one; false when the
    // post was refused (the record stays in edit state).
    bool checkBrowseMode();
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
    using Record = RecordValues;

    // The record being edited or entered when a transaction began, with
    // where it stood.
    struct PendingRecord {
        State state = State::Browse;
        EditBuffer edit;
        int row = -1;
        QVariant returnId; // the record an insert returns to when cancelled
    };

    // Told by the database of its outermost transaction (CursorRollback.cpp).
    // When it begins, the record being edited or entered now is the one a
    // rollback gives back. After a rollback the rows are read again, and
    // that record is edited or entered again, with what was typed. Throws
    // StoreError when the rows cannot be read again.
    void beforeTransaction() override;
    void afterRollback() override;
    void afterCommit() override { pendingAtBegin_.reset(); }
    void putBack(const PendingRecord &pending);

    // Reading (Cursor.cpp).
    void reload(const QVariant &keepId);
    void readRows();
    void placeCurrent(const QVariant &keepId);
    bool applyOrder(const QStringList &fields);
    QVariant currentId() const;
    void setCurrent(int row);
    int requireField(const QString &field) const;
    void notifyReset();
    void notifyRow(int row);
    void notifyCurrent();

    // Editing (CursorEditing.cpp).
    // Runs a rule's hook; false when it stopped the operation (SilentAbort).
    bool runHook(const Hook &hook);
    bool startInsert(bool atEnd);
    void beginInsert(int row);
    void writeRecord();
    void takePosted();
    void setState(State s);

    // Other copies of the program (CursorSharing.cpp).
    void rereadCurrent();
    bool showStored();
    void writeChanges();
    QStringList takeStored(const Record &stored, const QList<int> &changed);
    QString deletedText() const;

    // Master and details (CursorLinks.cpp).
    void onMasterChanged();
    bool detailsCheckBrowseMode();
    void followMaster();
    QVariant masterId() const;

    Database &db_;
    TableDef table_;
    QString name_;
    // Both refer to table_, so they stand after it.
    CursorStatements statements_;
    RowOrder order_;
    State state_ = State::Inactive;
    QVector<Record> rows_;
    EditBuffer edit_;       // the record being edited or inserted
    int current_ = -1;
    int insertReturn_ = -1; // where the cursor stood before an insert
    bool eof_ = true, bof_ = true;
    QString indexName_;
    QStringList orderFields_; // field names; empty: ID
    Cursor *master_ = nullptr;
    QString linkField_;
    int linkIndex_ = -1;
    QList<Cursor *> details_;
    QVariant shownMasterId_;
    bool masterStale_ = false;
    QString filter_;
    std::optional<qint64> filterId_;
    QList<QPair<QString, Calculation>> calculated_;
    bool readFailed_ = false;
    std::optional<PendingRecord> pendingAtBegin_;
    int freeze_ = 0;
    bool pendingReset_ = false;
};

// Freezes a cursor's display for the length of a scope: a walk through its
// rows then neither repaints the bound grids at every record nor reads each
// record again.
class FrozenControls {
public:
    explicit FrozenControls(Cursor &c) : c_(c) { c_.disableControls(); }
    ~FrozenControls() { c_.enableControls(); }
    FrozenControls(const FrozenControls &) = delete;
    FrozenControls &operator=(const FrozenControls &) = delete;

private:
    Cursor &c_;
};
