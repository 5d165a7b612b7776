// Other copies of the program (other PCs on one database server) write the
// same tables. A move shows the record it lands on as stored now, an edit
// starts from the stored record, and a save writes its fields only while
// each still holds what this copy read: otherwise it is refused, no one's
// work is lost, and the edit goes on from the other copy's work with the
// user's own changes on top.
#include "data/Cursor.h"

#include "base/Strings.h"

#include <QLocale>

namespace {
// A value as the refusal names it.
QString shown(FieldType type, const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (type) {
    case FieldType::Logical: return LangString(value.toBool() ? 1655 : 1656);
    case FieldType::Date: return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case FieldType::Number:
    case FieldType::AutoInc: return QString::number(value.toDouble(), 'g', 15);
    default: return value.toString();
    }
}
} // namespace

QString Cursor::deletedText() const { return LangString(1650).arg(table_.name); }

// The current record as stored now; false when another copy deleted it.
bool Cursor::showStored()
{
    const std::optional<Record> stored = statements_.read(rows_.at(current_).at(0));
    if (!stored)
        return false;
    if (*stored != rows_.at(current_)) {
        rows_[current_] = *stored;
        notifyRow(current_);
    }
    return true;
}

// A record deleted meanwhile stays in the list until it is read again;
// editing it is refused.
void Cursor::rereadCurrent()
{
    if (controlsDisabled() || isEditing() || current_ < 0 || rows_.at(current_).at(0).isNull())
        return;
    showStored();
}

// Writes the fields changed since editing began and takes the record as
// stored. One that another copy set to what this one typed is no conflict:
// the save then tries once more with what is stored.
void Cursor::writeChanges()
{
    for (int attempt = 0;; ++attempt) {
        const QList<int> changed = edit_.changedFields();
        const std::optional<Record> written = changed.isEmpty()
                                                  ? statements_.read(edit_.values.at(0))
                                                  : statements_.update(edit_.values, edit_.original, changed);
        if (written) {
            edit_.values = *written;
            return;
        }
        const std::optional<Record> stored = statements_.read(edit_.values.at(0));
        if (!stored) {
            edit_.gone = true;
            throw StoreError(deletedText() + QLatin1Char('\n') + LangString(1651));
        }
        const QStringList conflicts = takeStored(*stored, changed);
        if (!conflicts.isEmpty() || attempt > 0)
            throw StoreError(QStringList{LangString(1652).arg(table_.name), conflicts.join(QLatin1Char('\n')),
                                         LangString(1654)}
                                 .join(QLatin1Char('\n')));
    }
}

// The edit goes on from the stored record, keeping what the user changed;
// answers the fields where that overwrites another copy's work.
QStringList Cursor::takeStored(const Record &stored, const QList<int> &changed)
{
    QStringList conflicts;
    Record merged = stored;
    for (int i : changed) {
        const FieldDef &f = table_.fields.at(i);
        if (!FieldValues::sameValue(stored.at(i), edit_.original.at(i))
            && !FieldValues::sameValue(stored.at(i), edit_.values.at(i)))
            conflicts << LangString(1653).arg(f.name, shown(f.type, stored.at(i)), shown(f.type, edit_.values.at(i)));
        merged[i] = edit_.values.at(i);
    }
    edit_.original = stored;
    edit_.values = merged;
    rows_[current_] = merged;
    notifyRow(current_);
    return conflicts;
}
