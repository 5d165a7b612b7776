#include "data/Cursor.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QSqlError>
#include <algorithm>
#include <cmath>

namespace {
QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// IDs travel as integers and as the floating-point references to them.
bool sameId(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toLongLong() == b.toLongLong();
}

// A yes/no value from a check box, a number or a typed word.
QVariant toYesNo(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        static const QStringList yes{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"),
                                     QStringLiteral("y"), QStringLiteral("ja"), QStringLiteral("j"),
                                     QStringLiteral("t"), QStringLiteral("waar")};
        static const QStringList no{QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"),
                                    QStringLiteral("n"), QStringLiteral("nee"), QStringLiteral("f"),
                                    QStringLiteral("onwaar")};
        const QString word = value.toString().trimmed().toLower();
        if (word.isEmpty())
            return QVariant();
        if (yes.contains(word))
            return true;
        if (no.contains(word))
            return false;
        throw StoreError(QObject::tr("'%1' is not a yes/no value.").arg(value.toString()));
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw StoreError(QObject::tr("'%1' is not a yes/no value.").arg(value.toString()));
    return d != 0;
}

// Values compared to find the fields a save has to write.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

bool isTextType(FieldType t) { return t == FieldType::Text || t == FieldType::Memo; }

int compareValues(FieldType type, const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull()); // an empty value sorts first
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) // no copies while sorting
            return static_cast<const QString *>(a.constData())
                ->compare(*static_cast<const QString *>(b.constData()), Qt::CaseInsensitive);
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    case FieldType::Date:
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    default: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
}
} // namespace

Cursor::Cursor(Database &db, const TableDef &table, const QString &name, QObject *parent)
    : QObject(parent), db_(db), table_(table), name_(name)
{
    QStringList cols;
    for (const FieldDef &f : table_.fields)
        cols << quoted(f.name);
    columnList_ = cols.join(',');
    db_.registerCursor(this);
}

Cursor::~Cursor()
{
    db_.unregisterCursor(this);
    if (master_)
        master_->details_.removeAll(this);
    for (Cursor *d : details_)
        d->master_ = nullptr;
}

// --- opening ------------------------------------------------------------------

void Cursor::open()
{
    if (!db_.hasTable(table_.name))
        throw StoreError(tr("The table %1 is missing from %2.").arg(table_.name, db_.fileName()));
    const QStringList present = db_.columns(table_.name);
    for (const FieldDef &f : table_.fields) {
        const bool found = std::any_of(present.begin(), present.end(), [&](const QString &c) {
            return c.compare(f.name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            throw StoreError(tr("The table %1 has no field %2.").arg(table_.name, f.name));
    }
    insertQuery_.reset();
    updateQueries_.clear();
    selectQuery_.reset();
    readBackQuery_.reset();
    setState(State::Browse);
    reload(QVariant());
}

void Cursor::close()
{
    pendingAtBegin_.reset();
    readFailed_ = false;
    rows_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    setState(State::Inactive);
    notifyReset();
}

// --- order, link, filter --------------------------------------------------------

void Cursor::setIndexName(const QString &indexName)
{
    QStringList fields;
    if (!indexName.isEmpty()) {
        const IndexDef *ix = table_.index(indexName);
        if (!ix)
            throw StoreError(tr("The table %1 has no index %2.").arg(table_.name, indexName));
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
    QVector<int> index;
    for (const QString &f : fields)
        index << requireField(f);
    if (isOpen() && !checkBrowseMode())
        return false;
    order_ = fields;
    orderIndex_ = index;
    if (!isOpen())
        return true;
    const QVariant keep = current_ >= 0 ? rows_.at(current_).at(0) : QVariant();
    sortRows();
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

void Cursor::setMaster(Cursor *master, const QString &linkField)
{
    if (master_)
        master_->details_.removeAll(this);
    master_ = master;
    linkField_ = linkField;
    linkIndex_ = master ? requireField(linkField) : -1;
    selectQuery_.reset();
    if (master_)
        master_->details_.append(this);
    if (isOpen())
        reload(QVariant());
}

void Cursor::setFilter(const QString &filterText)
{
    static const QRegularExpression idFilter(QStringLiteral(R"(^\s*ID\s*=\s*(\d+)\s*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    qint64 id = -1;
    if (!filterText.trimmed().isEmpty()) {
        const auto m = idFilter.match(filterText);
        if (!m.hasMatch())
            throw StoreError(tr("Filter not understood: %1").arg(filterText));
        id = m.captured(1).toLongLong();
    }
    if (isOpen() && !checkBrowseMode())
        return;
    filter_ = filterText.trimmed();
    filterId_ = id;
    if (isOpen())
        reload(QVariant());
}

// --- reading --------------------------------------------------------------------

QVariant Cursor::masterId() const
{
    if (!master_ || master_->current_ < 0)
        return QVariant();
    return master_->value(QStringLiteral("ID"));
}

QVariant Cursor::currentId() const
{
    return current_ >= 0 && current_ < rows_.size() ? rows_.at(current_).at(0) : QVariant();
}

// Reads the rows again and shows them. A read that fails leaves the cursor
// showing nothing (and its details with it) and is thrown once the cursor
// is consistent again.
void Cursor::reload(const QVariant &keepId)
{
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
    shownMasterId_ = link;
    if (master_ && link.isNull())
        return;
    try {
        QSqlQuery &q = selectQuery();
        int bound = 0;
        if (master_)
            q.bindValue(bound++, link.toDouble());
        if (filterId_ >= 0)
            q.bindValue(bound++, filterId_);
        db_.exec(q);
        const int n = table_.fields.size();
        while (q.next()) {
            Record r(n);
            for (int i = 0; i < n; ++i)
                r[i] = fromStored(i, q.value(i));
            rows_.append(std::move(r));
        }
        // next() also answers false when a page cannot be read: the rows
        // so far are not the whole list.
        const QSqlError error = q.lastError();
        q.finish();
        if (error.isValid())
            throw StoreError(QStringLiteral("%1 (%2)").arg(error.text(), db_.fileName()));
    } catch (const StoreError &) {
        if (selectQuery_)
            selectQuery_->finish();
        rows_.clear();
        readFailed_ = true;
        throw;
    }
    sortRows();
}

void Cursor::placeCurrent(const QVariant &keepId)
{
    current_ = rows_.isEmpty() ? -1 : 0;
    if (!keepId.isNull())
        for (int r = 0; r < rows_.size(); ++r)
            if (rows_.at(r).at(0).toLongLong() == keepId.toLongLong())
                current_ = r;
    eof_ = bof_ = rows_.isEmpty();
    if (!rows_.isEmpty())
        bof_ = current_ == 0;
}

// The statement that reads the records shown; prepared once per link and filter.
QSqlQuery &Cursor::selectQuery()
{
    const bool filtered = filterId_ >= 0;
    if (!selectQuery_ || selectFiltered_ != filtered) {
        QStringList where;
        if (master_)
            where << quoted(linkField_) + QStringLiteral(" = ?");
        if (filtered)
            where << QStringLiteral("\"ID\" = ?");
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columnList_, quoted(table_.name));
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        selectQuery_ = db_.prepare(sql);
        selectQuery_->setForwardOnly(true);
        selectFiltered_ = filtered;
    }
    return *selectQuery_;
}

bool Cursor::lessThan(const Record &a, const Record &b) const
{
    for (int f : orderIndex_) {
        const int c = compareValues(table_.fields.at(f).type, a.at(f), b.at(f));
        if (c != 0)
            return c < 0;
    }
    return a.at(0).toLongLong() < b.at(0).toLongLong();
}

void Cursor::sortRows()
{
    std::stable_sort(rows_.begin(), rows_.end(),
                     [this](const Record &a, const Record &b) { return lessThan(a, b); });
}

// A saved record moves to its place in the order; when it is still in order
// (the usual case in a walk) nothing moves.
void Cursor::placeCurrentInOrder()
{
    const int r = current_;
    if (r < 0)
        return;
    const bool afterPrevious = r == 0 || !lessThan(rows_.at(r), rows_.at(r - 1));
    const bool beforeNext = r == rows_.size() - 1 || !lessThan(rows_.at(r + 1), rows_.at(r));
    if (afterPrevious && beforeNext)
        return;
    Record rec = rows_.takeAt(r);
    auto at = std::upper_bound(rows_.begin(), rows_.end(), rec,
                               [this](const Record &a, const Record &b) { return lessThan(a, b); });
    const int pos = int(at - rows_.begin());
    rows_.insert(pos, std::move(rec));
    current_ = pos;
}

// --- navigation --------------------------------------------------------------------

void Cursor::setCurrent(int row)
{
    if (rows_.isEmpty()) {
        current_ = -1;
        eof_ = bof_ = true;
    } else {
        current_ = std::clamp(row, 0, int(rows_.size()) - 1);
        eof_ = bof_ = false;
    }
    notifyCurrent();
    followMaster();
}

void Cursor::first()
{
    if (!checkBrowseMode() || !detailsCheckBrowseMode())
        return;
    setCurrent(0);
    bof_ = true;
    eof_ = rows_.isEmpty();
}

void Cursor::last()
{
    if (!checkBrowseMode() || !detailsCheckBrowseMode())
        return;
    setCurrent(int(rows_.size()) - 1);
    eof_ = true;
    bof_ = rows_.isEmpty();
}

void Cursor::next()
{
    if (!checkBrowseMode())
        return;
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
    if (row == current_)
        return;
    if (!checkBrowseMode() || !detailsCheckBrowseMode())
        return;
    setCurrent(row);
}

int Cursor::recordCount() const
{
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
        return row < current_ ? row + 1 : row;
    }
    return row + 1;
}

void Cursor::refresh()
{
    if (!checkBrowseMode())
        return;
    reload(current_ >= 0 ? rows_.at(current_).at(0) : QVariant());
    for (Cursor *d : QList<Cursor *>(details_))
        if (d->isOpen() && !d->isEditing())
            d->reload(d->current_ >= 0 ? d->rows_.at(d->current_).at(0) : QVariant());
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
    const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive
                                                                                   : Qt::CaseSensitive;
    const bool partial = options.testFlag(LocateOption::PartialKey);
    auto matches = [&](const Record &r) {
        for (int k = 0; k < index.size(); ++k) {
            const FieldDef &f = table_.fields.at(index[k]);
            const QVariant &have = r.at(index[k]);
            const QVariant &want = values.value(k);
            if (isTextType(f.type)) {
                const QString h = have.toString(), w = want.toString();
                if (partial ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                    return false;
            } else if (want.isNull() || have.isNull()) {
                if (want.isNull() != have.isNull())
                    return false;
            } else if (compareValues(f.type, have, fromStored(index[k], want)) != 0) {
                return false;
            }
        }
        return true;
    };
    for (int r = 0; r < rows_.size(); ++r) {
        if (matches(rows_.at(r))) {
            if (r != current_) {
                if (!detailsCheckBrowseMode())
                    return false;
                setCurrent(r);
            }
            return true;
        }
    }
    return false;
}

// --- values -------------------------------------------------------------------------

int Cursor::requireField(const QString &field) const
{
    const int i = table_.fieldIndex(field);
    if (i < 0)
        throw StoreError(tr("The table %1 has no field %2.").arg(table_.name, field));
    return i;
}

bool Cursor::hasField(const QString &field) const
{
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
    if (row == current_ && isEditing())
        return buffer_.at(i);
    return rows_.at(row).at(i);
}

void Cursor::setValue(const QString &field, const QVariant &value)
{
    const int i = requireField(field);
    if (!isEditing())
        throw StoreError(tr("%1 is not in edit mode.").arg(name_));
    if (table_.fields.at(i).type == FieldType::AutoInc)
        throw StoreError(tr("The field %1 cannot be changed.").arg(field));
    buffer_[i] = toStored(i, value);
    rows_[current_][i] = buffer_[i]; // the row shows what is typed until cancel
    modified_ = true;
    notifyRow(current_);
}

QVariant Cursor::toStored(int field, const QVariant &value) const
{
    const FieldDef &f = table_.fields.at(field);
    if (value.isNull())
        return QVariant();
    switch (f.type) {
    case FieldType::Text:
        return cutToWidth(value.toString(), f.width);
    case FieldType::Memo:
        return value.toString();
    case FieldType::Logical:
        return toYesNo(value);
    case FieldType::Date:
        return value.toDate();
    case FieldType::Number:
    case FieldType::AutoInc: {
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                throw StoreError(tr("'%1' is not a valid number.").arg(s));
            return d;
        }
        if (!std::isfinite(value.toDouble()))
            throw StoreError(tr("'%1' is not a valid number.").arg(value.toString()));
        return f.type == FieldType::AutoInc ? QVariant(value.toLongLong()) : QVariant(value.toDouble());
    }
    }
    return value;
}

QVariant Cursor::fromStored(int field, const QVariant &value) const
{
    if (value.isNull())
        return QVariant();
    switch (table_.fields.at(field).type) {
    case FieldType::AutoInc: return value.toLongLong();
    case FieldType::Number: return value.toDouble();
    case FieldType::Logical: return value.toBool();
    case FieldType::Date: return value.typeId() == QMetaType::QDate ? value : QVariant(QDate::fromString(value.toString(), Qt::ISODate));
    default: return value.toString();
    }
}

// --- editing ------------------------------------------------------------------------

void Cursor::setState(State s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

bool Cursor::edit()
{
    if (isEditing())
        return true;
    if (!isOpen())
        throw StoreError(tr("%1 is not open.").arg(name_));
    if (db_.isReadOnly())
        return false;
    if (rows_.isEmpty())
        return append();
    try {
        if (beforeEdit)
            beforeEdit(*this);
    } catch (const SilentAbort &) {
        return false;
    }
    buffer_ = rows_.at(current_);
    original_ = buffer_;
    modified_ = false;
    setState(State::Edit);
    return true;
}

bool Cursor::insert() { return startInsert(false); }

bool Cursor::append() { return startInsert(true); }

bool Cursor::startInsert(bool atEnd)
{
    if (db_.isReadOnly() || !checkBrowseMode() || !detailsCheckBrowseMode())
        return false;
    try {
        if (beforeInsert)
            beforeInsert(*this);
    } catch (const SilentAbort &) {
        return false;
    }
    beginInsert(atEnd || current_ < 0 ? int(rows_.size()) : current_);
    return isEditing();
}

void Cursor::beginInsert(int row)
{
    if (!isOpen())
        throw StoreError(tr("%1 is not open.").arg(name_));
    insertReturn_ = current_;
    buffer_ = Record(table_.fields.size());
    rows_.insert(row, buffer_);
    current_ = row;
    eof_ = bof_ = false;
    setState(State::Insert);
    try {
        if (onNewRecord)
            onNewRecord(*this);
        if (master_ && buffer_.at(linkIndex_).isNull())
            setValue(linkField_, masterId());
    } catch (...) {
        cancel(); // the new record is gone again; the caller shows the error
        throw;
    }
    modified_ = false;
    notifyReset();
    notifyCurrent();
    followMaster();
    try {
        if (afterInsert)
            afterInsert(*this);
    } catch (const SilentAbort &) {
        // an aborted afterInsert leaves the new record as it is
    }
}

void Cursor::writeRecord()
{
    const int n = table_.fields.size();
    if (state_ == State::Insert) {
        if (master_ && buffer_.at(linkIndex_).isNull() && !masterId().isNull())
            buffer_[linkIndex_] = masterId().toDouble();
        if (!insertQuery_) {
            QStringList cols, marks;
            for (int i = 1; i < n; ++i) {
                cols << quoted(table_.fields.at(i).name);
                marks << QStringLiteral("?");
            }
            insertQuery_ = db_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(quoted(table_.name), cols.join(','), marks.join(',')));
        }
        QSqlQuery &q = *insertQuery_;
        for (int i = 1; i < n; ++i)
            q.bindValue(i - 1, buffer_.at(i));
        db_.exec(q);
        buffer_[0] = q.lastInsertId().toLongLong();
    } else {
        // Only the fields changed since editing began: another cursor or
        // another program may have saved the others meanwhile.
        QList<int> changed;
        for (int i = 1; i < n; ++i)
            if (!sameValue(buffer_.at(i), original_.at(i)))
                changed << i;
        if (changed.isEmpty()) {
            readBack(*readBackQuery());
            return;
        }
        QSqlQuery &q = updateQuery(changed);
        int bound = 0;
        for (int i : std::as_const(changed))
            q.bindValue(bound++, buffer_.at(i));
        q.bindValue(bound, buffer_.at(0));
        readBack(q); // the statement answers the record as stored
    }
}

QSqlQuery &Cursor::updateQuery(const QList<int> &fields)
{
    QStringList key, sets;
    for (int i : fields) {
        key << QString::number(i);
        sets << quoted(table_.fields.at(i).name) + QStringLiteral(" = ?");
    }
    const QString k = key.join(',');
    auto it = updateQueries_.find(k);
    if (it == updateQueries_.end()) {
        it = updateQueries_.insert(k, db_.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE \"ID\" = ? RETURNING %3")
                                                     .arg(quoted(table_.name), sets.join(','), columnList_)));
        it->setForwardOnly(true);
    }
    return *it;
}

QSqlQuery *Cursor::readBackQuery()
{
    if (!readBackQuery_) {
        readBackQuery_ = db_.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE \"ID\" = ?").arg(columnList_, quoted(table_.name)));
        readBackQuery_->setForwardOnly(true);
        readBackQuery_->bindValue(0, QVariant());
    }
    readBackQuery_->bindValue(0, buffer_.at(0));
    return &*readBackQuery_;
}

// Runs a statement that answers the saved record as stored, with what
// others saved in the fields this save left alone, and takes it.
void Cursor::readBack(QSqlQuery &q)
{
    db_.exec(q);
    const bool found = q.next();
    if (found)
        for (int i = 0; i < buffer_.size(); ++i)
            buffer_[i] = fromStored(i, q.value(i));
    const QSqlError error = q.lastError();
    q.finish();
    if (error.isValid())
        throw StoreError(QStringLiteral("%1 (%2)").arg(error.text(), db_.fileName()));
    if (!found)
        throw StoreError(tr("The record was deleted meanwhile (%1).").arg(table_.name));
}

bool Cursor::post()
{
    if (!isEditing())
        return true;
    try {
        if (beforePost)
            beforePost(*this);
    } catch (const SilentAbort &) {
        return false;
    }
    writeRecord();
    rows_[current_] = buffer_;
    modified_ = false;
    setState(State::Browse);
    // A record that no longer belongs to this cursor's set leaves it.
    const bool outsideLink = master_ && !sameId(rows_.at(current_).at(linkIndex_), shownMasterId_);
    const bool outsideFilter = filterId_ >= 0 && rows_.at(current_).at(0).toLongLong() != filterId_;
    if (masterStale_) {
        masterStale_ = false;
        reload(buffer_.at(0));
    } else if (outsideLink || outsideFilter) {
        rows_.removeAt(current_);
        setCurrent(current_);
        notifyReset();
        notifyCurrent();
    } else {
        placeCurrentInOrder();
        notifyReset();
        notifyCurrent();
    }
    followMaster(); // a new record's details now know its ID
    if (afterPost)
        afterPost(*this);
    return true;
}

void Cursor::cancel()
{
    if (!isEditing())
        return;
    if (state_ == State::Insert) {
        rows_.removeAt(current_);
        current_ = rows_.isEmpty() ? -1 : std::clamp(insertReturn_, 0, int(rows_.size()) - 1);
    } else {
        rows_[current_] = original_; // the row shows the stored values again
    }
    modified_ = false;
    setState(State::Browse);
    eof_ = bof_ = rows_.isEmpty();
    if (masterStale_) {
        masterStale_ = false;
        reload(current_ >= 0 ? rows_.at(current_).at(0) : QVariant());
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
    if (current_ < 0 || db_.isReadOnly())
        return false;
    try {
        if (beforeDelete)
            beforeDelete(*this);
    } catch (const SilentAbort &) {
        return false;
    }
    if (!detailsCheckBrowseMode())
        return false;
    try {
        QSqlQuery q = db_.prepare(QStringLiteral("DELETE FROM %1 WHERE \"ID\" = ?").arg(quoted(table_.name)));
        q.addBindValue(rows_.at(current_).at(0));
        db_.exec(q);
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
    if (modified_)
        return post();
    cancel();
    return true;
}

void Cursor::beforeTransaction()
{
    pendingAtBegin_.reset();
    if (!isEditing())
        return;
    PendingRecord p;
    p.state = state_;
    p.buffer = buffer_;
    p.original = original_;
    p.modified = modified_;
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
        keep = pending->state == State::Edit ? pending->buffer.at(0) : pending->returnId;
    // Whatever was being edited inside the transaction is undone with it.
    state_ = State::Browse;
    modified_ = false;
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
        rows_.insert(row, pending.buffer);
        current_ = row;
    } else {
        int row = -1;
        for (int r = 0; r < rows_.size(); ++r)
            if (sameValue(rows_.at(r).at(0), pending.buffer.at(0)))
                row = r;
        if (row < 0) {
            // Deleted by someone else: nothing left to edit. Not read: keep
            // what the user typed, alone, so that it can still be saved.
            const bool unread = readFailed_ || (master_ && master_->readFailed());
            if (!unread)
                return;
            rows_ = {pending.buffer};
            row = 0;
        }
        current_ = row;
        rows_[row] = pending.buffer;
    }
    buffer_ = pending.buffer;
    original_ = pending.original;
    modified_ = pending.modified;
    state_ = pending.state;
    eof_ = bof_ = false;
}

// --- master and details ------------------------------------------------------------------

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
        masterStale_ = masterStale_ || !sameId(id, shownMasterId_);
        return;
    }
    if (sameId(id, shownMasterId_))
        return;
    reload(QVariant());
}

// --- display freeze --------------------------------------------------------------------

void Cursor::disableControls() { ++freeze_; }

void Cursor::enableControls()
{
    if (freeze_ == 0 || --freeze_ > 0)
        return;
    if (pendingReset_) {
        pendingReset_ = false;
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
