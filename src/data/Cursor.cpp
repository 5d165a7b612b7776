// The cursor itself: opening its table, its order and filter, reading the
// rows it shows, moving between them, their values and the display freeze
// that holds the bound grids while a series of changes is made.
#include "data/Cursor.h"

#include "base/Strings.h"

#include <algorithm>

Cursor::Cursor(Database &db, const TableDef &table, const QString &name, QObject *parent)
    : QObject(parent), db_(db), table_(table), name_(name), statements_(db_, table_), order_(table_)
{
    // Registers with the database, which then reports its outermost transaction's begin, rollback
    // and commit to this cursor; the destructor removes it again.
    db_.addObserver(this);
}

Cursor::~Cursor()
{
    db_.removeObserver(this);
    // Unlinks in both directions, so that neither a master nor a detail keeps a pointer to this
    // destroyed cursor.
    if (master_)
        master_->details_.removeAll(this);
    for (Cursor *d : details_)
        d->master_ = nullptr;
}

// --- opening ------------------------------------------------------------------

void Cursor::open()
{
    // All checks run before any state changes, so a missing table or field throws and leaves the
    // cursor in the state it had.
    if (!db_.hasTable(table_.name))
        throw StoreError(LangString(1067).arg(table_.name, db_.fileName()));
    const QStringList present = db_.columns(table_.name);
    for (const FieldDef &f : table_.fields) {
        const bool found = std::any_of(present.begin(), present.end(), [&](const QString &c) {
            // Column names are matched without regard to case, so a stored "naam" satisfies a
            // declared "Naam".
            return c.compare(f.name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            throw StoreError(LangString(1068).arg(table_.name, f.name));
    }
    statements_.reset();
    // The state is set to Browse before reading, so a reload that throws still leaves the cursor
    // open, showing no rows.
    setState(State::Browse);
    reload(QVariant());
}

void Cursor::close()
{
    // The pending record is dropped without being posted and without running any hook.
    pendingAtBegin_.reset();
    readFailed_ = false;
    rows_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    setState(State::Inactive);
    notifyReset();
}

// --- order and filter -----------------------------------------------------------

void Cursor::setIndexName(const QString &indexName)
{
    QStringList fields;
    if (!indexName.isEmpty()) {
        const IndexDef *ix = table_.index(indexName);
        if (!ix)
            throw StoreError(LangString(1069).arg(table_.name, indexName));
        fields = ix->fields;
    }
    // A refused save of the pending record keeps the order and its name.
    if (applyOrder(fields))
        indexName_ = indexName;
}

void Cursor::setIndexFields(const QStringList &fields)
{
    if (applyOrder(fields))
        indexName_.clear();
}

bool Cursor::applyOrder(const QStringList &fields)
{
    // Field names are resolved before the pending record is saved, so an unknown field throws with
    // nothing posted.
    QVector<int> index;
    for (const QString &f : fields)
        index << requireField(f);
    if (isOpen() && !checkBrowseMode())
        return false;
    orderFields_ = fields;
    order_.setFields(index);
    if (!isOpen())
        return true;
    // The current record is kept by its ID, which is column 0. For example, ID 7 at row 2 that
    // sorts to row 5 leaves current_ at 5; an ID no longer shown falls back to the first row.
    const QVariant keep = currentId();
    order_.sort(rows_);
    current_ = -1;
    for (int r = 0; r < rows_.size(); ++r)
        if (rows_.at(r).at(0) == keep)
            current_ = r;
    if (current_ < 0 && !rows_.isEmpty())
        current_ = 0;
    notifyReset();
    notifyCurrent();
    return true;
}

void Cursor::setFilter(const QString &filterText)
{
    const std::optional<qint64> id = parseIdFilter(filterText);
    if (isOpen() && !checkBrowseMode())
        return;
    filter_ = filterText.trimmed();
    filterId_ = id;
    // A null keepId puts the current record on the first row of the new set.
    if (isOpen())
        reload(QVariant());
}

// --- reading --------------------------------------------------------------------

QVariant Cursor::currentId() const
{
    return current_ >= 0 && current_ < rows_.size() ? rows_.at(current_).at(0) : QVariant();
}

// Reads the rows again and shows them. A read that fails leaves the cursor
// showing nothing (and its details with it) and is thrown once the cursor
// is consistent again.
void Cursor::reload(const QVariant &keepId)
{
    // The current position, the notifications and the details are all brought up to date before a
    // read error is rethrown, so the grids show the empty set rather than stale rows.
    std::optional<StoreError> failed;
    try {
        readRows();
    } catch (const StoreError &e) {
        failed = e;
    }
    placeCurrent(keepId);
    notifyReset();
    notifyCurrent();
    followMaster();
    if (failed)
        throw *failed;
}

void Cursor::readRows()
{
    rows_.clear();
    readFailed_ = false;
    const QVariant link = masterId();
    // The requested master ID is recorded even when the read fails; onMasterChanged compares
    // against this value.
    shownMasterId_ = link;
    // A detail whose master has no current record shows nothing, and this does not count as a
    // failed read.
    if (master_ && link.isNull())
        return;
    try {
        rows_ = statements_.select(master_ ? linkField_ : QString(), link, filterId_);
    } catch (const StoreError &) {
        rows_.clear();
        readFailed_ = true;
        throw;
    }
    order_.sort(rows_);
}

void Cursor::placeCurrent(const QVariant &keepId)
{
    // IDs are compared as integers, so a stored 12.0 matches a kept 12. A keepId that is not shown
    // leaves the first row current.
    current_ = rows_.isEmpty() ? -1 : 0;
    if (!keepId.isNull())
        for (int r = 0; r < rows_.size(); ++r)
            if (rows_.at(r).at(0).toLongLong() == keepId.toLongLong())
                current_ = r;
    eof_ = bof_ = rows_.isEmpty();
    if (!rows_.isEmpty())
        bof_ = current_ == 0;
}

// --- navigation --------------------------------------------------------------------

void Cursor::setCurrent(int row)
{
    if (rows_.isEmpty()) {
        current_ = -1;
        eof_ = bof_ = true;
    } else {
        // An out-of-range row is clamped: row 10 with 4 rows lands on row 3, and -1 lands on row
        // 0.
        current_ = std::clamp(row, 0, int(rows_.size()) - 1);
        eof_ = bof_ = false;
    }
    std::optional<StoreError> failed;
    try {
        rereadCurrent();
    } catch (const StoreError &e) {
        failed = e; // thrown once the cursor and its details stand on the record
    }
    notifyCurrent();
    followMaster();
    if (failed)
        throw *failed;
}

void Cursor::first()
{
    if (!checkBrowseMode() || !detailsCheckBrowseMode())
        return;
    // setCurrent clears both flags, so bof_ and eof_ are set again afterwards; eof_ stays true
    // only when there are no rows.
    setCurrent(0);
    bof_ = true;
    eof_ = rows_.isEmpty();
}

void Cursor::last()
{
    if (!checkBrowseMode() || !detailsCheckBrowseMode())
        return;
    // With no rows this passes -1, which setCurrent handles through its empty branch.
    setCurrent(int(rows_.size()) - 1);
    eof_ = true;
    bof_ = rows_.isEmpty();
}

void Cursor::next()
{
    if (!checkBrowseMode())
        return;
    // At the last row only eof_ is set: the cursor does not move, and the details are not asked to
    // save.
    if (current_ + 1 >= rows_.size()) {
        eof_ = true;
        return;
    }
    if (!detailsCheckBrowseMode())
        return;
    setCurrent(current_ + 1);
}

void Cursor::prior()
{
    if (!checkBrowseMode())
        return;
    if (current_ <= 0) {
        bof_ = true;
        return;
    }
    if (!detailsCheckBrowseMode())
        return;
    setCurrent(current_ - 1);
}

void Cursor::moveTo(int row)
{
    // Moving to the row already current returns before the pending record is saved.
    if (row == current_)
        return;
    if (!checkBrowseMode() || !detailsCheckBrowseMode())
        return;
    setCurrent(row);
}

int Cursor::recordCount() const
{
    // The row being inserted is held in rows_, but it is not counted until it is posted.
    return int(rows_.size()) - (state_ == State::Insert ? 1 : 0);
}

int Cursor::recordNo() const { return recordNoAt(current_); }

int Cursor::recordNoAt(int row) const
{
    if (row < 0 || row >= rows_.size())
        return -1;
    if (state_ == State::Insert) {
        if (row == current_)
            return -1;
        // While inserting, the rows after the new one number one lower. With current_ = 2, rows 0,
        // 1 and 3 give 1, 2 and 3, and row 2 gives -1.
        return row < current_ ? row + 1 : row;
    }
    return row + 1;
}

bool Cursor::locate(const QString &field, const QVariant &value, LocateOptions options)
{
    return locate(QStringList{field}, QVariantList{value}, options);
}

bool Cursor::locate(const QStringList &fields, const QVariantList &values, LocateOptions options)
{
    QVector<int> index;
    for (const QString &f : fields)
        index << requireField(f);
    if (!checkBrowseMode())
        return false;
    // The search covers only the rows shown, so records outside the master link or the filter are
    // never found.
    const int r = findRow(table_, rows_, index, values, options);
    if (r < 0)
        return false;
    // When the match is already current, the record is not re-read and no notification is sent.
    if (r != current_) {
        if (!detailsCheckBrowseMode())
            return false;
        setCurrent(r);
    }
    return true;
}

// --- values -------------------------------------------------------------------------

int Cursor::requireField(const QString &field) const
{
    const int i = table_.fieldIndex(field);
    if (i < 0)
        throw StoreError(LangString(1068).arg(table_.name, field));
    return i;
}

bool Cursor::hasField(const QString &field) const
{
    // Calculated fields count as present even though the table has no such column.
    return table_.fieldIndex(field) >= 0 || isCalculated(field);
}

bool Cursor::isCalculated(const QString &field) const
{
    return std::any_of(calculated_.begin(), calculated_.end(), [&](const auto &c) {
        return c.first.compare(field, Qt::CaseInsensitive) == 0;
    });
}

void Cursor::addCalculatedField(const QString &field, Calculation calculation)
{
    // Nothing stops a duplicate name. valueAt uses the first match, and checks calculated fields
    // before stored ones, so a calculated field hides a stored field of the same name.
    calculated_.append({field, std::move(calculation)});
}

QVariant Cursor::value(const QString &field) const { return valueAt(current_, field); }

QVariant Cursor::valueAt(int row, const QString &field) const
{
    for (const auto &c : calculated_)
        if (c.first.compare(field, Qt::CaseInsensitive) == 0)
            return row >= 0 && row < rows_.size() ? c.second(*this, row) : QVariant();
    const int i = requireField(field);
    if (row < 0 || row >= rows_.size())
        return QVariant();
    // The current row under edit returns the edit buffer, which holds the typed values.
    if (row == current_ && isEditing())
        return edit_.values.at(i);
    return rows_.at(row).at(i);
}

// --- display freeze --------------------------------------------------------------------

void Cursor::disableControls() { ++freeze_; }

void Cursor::enableControls()
{
    // An enable with no freeze in effect is ignored; only the outermost enable emits anything.
    if (freeze_ == 0 || --freeze_ > 0)
        return;
    if (pendingReset_) {
        pendingReset_ = false;
        // Any number of changes made during the freeze are replayed as one reset followed by one
        // currentChanged.
        emit rowsReset();
        emit currentChanged(current_);
    }
}

void Cursor::notifyReset()
{
    if (freeze_ > 0)
        pendingReset_ = true;
    else
        emit rowsReset();
}

void Cursor::notifyRow(int row)
{
    // A single changed row during a freeze is recorded as a full reset, because the frozen changes
    // are not tracked row by row.
    if (freeze_ > 0)
        pendingReset_ = true;
    else
        emit rowChanged(row);
}

void Cursor::notifyCurrent()
{
    if (freeze_ > 0)
        pendingReset_ = true;
    else
        emit currentChanged(current_);
}
