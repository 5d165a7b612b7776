// The record given back after a rolled-back transaction: when the
// outermost transaction begins, the cursor notes the record being edited or
// entered; after a rollback it reads its rows again and puts that record
// back, in the same state and with what was typed.
#include "data/Cursor.h"

#include <algorithm>

void Cursor::beforeTransaction()
{
    pendingAtBegin_.reset();
    if (!isEditing())
        return;
    PendingRecord p;
    p.state = state_;
    p.edit = edit_;
    p.row = current_;
    if (state_ == State::Insert && insertReturn_ >= 0) {
        const int back = insertReturn_ < current_ ? insertReturn_ : insertReturn_ + 1;
        if (back < rows_.size())
            p.returnId = rows_.at(back).at(0);
    }
    pendingAtBegin_ = std::move(p);
}

void Cursor::afterRollback()
{
    const std::optional<PendingRecord> pending = std::exchange(pendingAtBegin_, std::nullopt);
    if (!isOpen())
        return;
    QVariant keep = currentId();
    if (pending)
        keep = pending->state == State::Edit ? pending->edit.values.at(0) : pending->returnId;
    // Whatever was being edited inside the transaction is undone with it.
    state_ = State::Browse;
    edit_.modified = false;
    masterStale_ = false;
    std::optional<StoreError> failed;
    try {
        readRows();
    } catch (const StoreError &e) {
        failed = e;
    }
    placeCurrent(keep);
    if (pending)
        putBack(*pending);
    emit stateChanged();
    notifyReset();
    notifyCurrent();
    try {
        followMaster();
    } catch (const StoreError &e) {
        if (!failed)
            failed = e;
    }
    if (failed)
        throw *failed;
}

// The record being edited or entered when the transaction began, again
// in the rows just read.
void Cursor::putBack(const PendingRecord &pending)
{
    if (pending.state == State::Insert) {
        const int row = std::clamp(pending.row, 0, int(rows_.size()));
        insertReturn_ = current_;
        rows_.insert(row, pending.edit.values);
        current_ = row;
    } else {
        int row = -1;
        for (int r = 0; r < rows_.size(); ++r)
            if (FieldValues::sameValue(rows_.at(r).at(0), pending.edit.values.at(0)))
                row = r;
        if (row < 0) {
            // Deleted by someone else: nothing left to edit. Not read: keep
            // what the user typed, alone, so that it can still be saved.
            const bool unread = readFailed_ || (master_ && master_->readFailed());
            if (!unread)
                return;
            rows_ = {pending.edit.values};
            row = 0;
        }
        current_ = row;
        rows_[row] = pending.edit.values;
    }
    edit_ = pending.edit;
    state_ = pending.state;
    eof_ = bof_ = false;
}
