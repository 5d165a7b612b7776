// The cursor's edit buffer and its states browse / edit / insert: starting
// an edit or a new record, typing into it, saving it (only the fields that
// changed, then the record as stored), cancelling and deleting.
#include "data/Cursor.h"

#include "base/Strings.h"

#include <algorithm>

void Cursor::setState(State s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

bool Cursor::runHook(const Hook &hook)
{
    try {
        if (hook)
            hook(*this);
    } catch (const SilentAbort &) {
        return false;
    }
    return true;
}

void Cursor::setValue(const QString &field, const QVariant &value)
{
    const int i = requireField(field);
    if (!isEditing())
        throw StoreError(LangString(1064).arg(name_));
    if (table_.fields.at(i).type == FieldType::AutoInc)
        throw StoreError(LangString(1065).arg(field));
    edit_.values[i] = FieldValues::toStored(table_.fields.at(i), value);
    rows_[current_][i] = edit_.values[i]; // the row shows what is typed until cancel
    edit_.modified = true;
    notifyRow(current_);
}

bool Cursor::edit()
{
    if (isEditing())
        return true;
    if (!isOpen())
        throw StoreError(LangString(1066).arg(name_));
    if (db_.isReadOnly())
        throw StoreError(db_.writeRefusal());
    if (rows_.isEmpty())
        return append();
    if (!showStored())
        throw StoreError(deletedText());
    if (!runHook(beforeEdit))
        return false;
    edit_ = EditBuffer{rows_.at(current_), rows_.at(current_)};
    setState(State::Edit);
    return true;
}

bool Cursor::insert() { return startInsert(false); }

bool Cursor::append() { return startInsert(true); }

bool Cursor::startInsert(bool atEnd)
{
    if (db_.isReadOnly())
        throw StoreError(db_.writeRefusal());
    if (!checkBrowseMode() || !detailsCheckBrowseMode())
        return false;
    if (!runHook(beforeInsert))
        return false;
    beginInsert(atEnd || current_ < 0 ? int(rows_.size()) : current_);
    return isEditing();
}

void Cursor::beginInsert(int row)
{
    if (!isOpen())
        throw StoreError(LangString(1066).arg(name_));
    insertReturn_ = current_;
    edit_ = EditBuffer{Record(table_.fields.size()), {}};
    rows_.insert(row, edit_.values);
    current_ = row;
    eof_ = bof_ = false;
    setState(State::Insert);
    try {
        if (onNewRecord)
            onNewRecord(*this);
        if (master_ && edit_.values.at(linkIndex_).isNull())
            setValue(linkField_, masterId());
    } catch (...) {
        cancel(); // the new record is gone again; the caller shows the error
        throw;
    }
    edit_.modified = false;
    notifyReset();
    notifyCurrent();
    followMaster();
    runHook(afterInsert); // an aborted afterInsert leaves the new record as it is
}

void Cursor::writeRecord()
{
    if (state_ == State::Insert) {
        if (master_ && edit_.values.at(linkIndex_).isNull() && !masterId().isNull())
            edit_.values[linkIndex_] = masterId().toDouble();
        edit_.values[0] = statements_.insert(edit_.values);
        return;
    }
    writeChanges();
}

bool Cursor::post()
{
    if (!isEditing())
        return true;
    if (!runHook(beforePost))
        return false;
    writeRecord();
    rows_[current_] = edit_.values;
    edit_.modified = false;
    setState(State::Browse);
    takePosted();
    followMaster(); // a new record's details now know its ID
    if (afterPost)
        afterPost(*this);
    return true;
}

// The saved record takes its place in the rows; one that no longer belongs
// to this cursor's set leaves it.
void Cursor::takePosted()
{
    const bool outsideLink = master_ && !FieldValues::sameId(rows_.at(current_).at(linkIndex_), shownMasterId_);
    const bool outsideFilter = filterId_ && rows_.at(current_).at(0).toLongLong() != *filterId_;
    if (masterStale_) {
        masterStale_ = false;
        reload(edit_.values.at(0));
    } else if (outsideLink || outsideFilter) {
        rows_.removeAt(current_);
        setCurrent(current_);
        notifyReset();
        notifyCurrent();
    } else {
        current_ = order_.placeInOrder(rows_, current_);
        notifyReset();
        notifyCurrent();
    }
}

void Cursor::cancel()
{
    if (!isEditing())
        return;
    if (state_ == State::Insert) {
        rows_.removeAt(current_);
        current_ = rows_.isEmpty() ? -1 : std::clamp(insertReturn_, 0, int(rows_.size()) - 1);
    } else if (edit_.gone) {
        rows_.removeAt(current_); // deleted by another copy: nothing left to show
        current_ = std::min(current_, int(rows_.size()) - 1);
    } else {
        rows_[current_] = edit_.original; // the row shows the stored values again
    }
    edit_.modified = false;
    setState(State::Browse);
    eof_ = bof_ = rows_.isEmpty();
    if (masterStale_) {
        masterStale_ = false;
        reload(currentId());
        return;
    }
    notifyReset();
    notifyCurrent();
    followMaster();
}

bool Cursor::remove()
{
    if (state_ == State::Insert) {
        cancel();
        return true;
    }
    if (state_ == State::Edit)
        cancel();
    if (current_ < 0)
        return false;
    if (db_.isReadOnly())
        throw StoreError(db_.writeRefusal());
    if (!runHook(beforeDelete))
        return false;
    if (!detailsCheckBrowseMode())
        return false;
    try {
        statements_.remove(rows_.at(current_).at(0));
    } catch (const StoreError &e) {
        if (onDeleteError && onDeleteError(*this, e) == DeleteErrorAction::Abort)
            return false;
        throw;
    }
    rows_.removeAt(current_);
    setCurrent(current_);
    notifyReset();
    notifyCurrent(); // after the reset, so that a grid shows the record now current
    return true;
}

bool Cursor::checkBrowseMode()
{
    if (!isEditing())
        return true;
    if (edit_.modified)
        return post();
    cancel();
    return true;
}
