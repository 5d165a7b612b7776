// Master and details: a detail cursor shows the records whose link field
// holds its master's current ID, follows the master as it moves, and saves
// its pending record before the master moves on.
#include "data/Cursor.h"

void Cursor::setMaster(Cursor *master, const QString &linkField)
{
    const int linkIndex = master ? requireField(linkField) : -1; // an unknown field changes nothing
    if (master_)
        master_->details_.removeAll(this);
    master_ = master;
    linkField_ = linkField;
    linkIndex_ = linkIndex;
    if (master_)
        master_->details_.append(this);
    if (isOpen())
        reload(QVariant());
}

QVariant Cursor::masterId() const
{
    if (!master_ || master_->current_ < 0)
        return QVariant();
    return master_->value(QStringLiteral("ID"));
}

void Cursor::refresh()
{
    if (!checkBrowseMode())
        return;
    reload(currentId());
    for (Cursor *d : QList<Cursor *>(details_))
        if (d->isOpen() && !d->isEditing())
            d->reload(d->currentId());
}

bool Cursor::detailsCheckBrowseMode()
{
    for (Cursor *d : QList<Cursor *>(details_))
        if (!d->checkBrowseMode())
            return false;
    return true;
}

void Cursor::followMaster()
{
    // Every detail follows, even after one of them failed to read.
    std::optional<StoreError> failed;
    for (Cursor *d : QList<Cursor *>(details_)) {
        try {
            if (d->isOpen())
                d->onMasterChanged();
        } catch (const StoreError &e) {
            if (!failed)
                failed = e;
        }
    }
    if (failed)
        throw *failed;
}

void Cursor::onMasterChanged()
{
    const QVariant id = masterId();
    if (isEditing()) {
        // The master posted itself while this record is being entered (a new
        // ring for a new fancier): re-read once this record is done.
        masterStale_ = masterStale_ || !FieldValues::sameId(id, shownMasterId_);
        return;
    }
    if (FieldValues::sameId(id, shownMasterId_))
        return;
    reload(QVariant());
}
