/*
 * Presents a cursor's rows as table rows and a chosen list of its fields as columns, and turns
 * cell edits into cursor moves and field writes. The constructor fills the columns with every
 * table field, then wires the cursor's signals: a reset of its rows resets the whole model, a
 * changed row refreshes that row across all columns, and a change of current record is passed on
 * as currentRowChanged. data, setData and flags all reach a field through the column list, so that
 * list is the only link between view positions and fields.
 */
#include "data/CursorModel.h"

#include "base/Strings.h"

CursorModel::CursorModel(Cursor *cursor, QObject *parent) : QAbstractTableModel(parent), cursor_(cursor)
{
    allFields();
    connect(cursor, &Cursor::rowsReset, this, [this] {
        // Nothing changes between the two calls; the pair only makes views forget their indexes
        // and ask for rows again.
        beginResetModel();
        endResetModel();
    });
    connect(cursor, &Cursor::rowChanged, this, [this](int row) {
        // A row outside the current count, or a model with no columns, would give invalid indexes,
        // so such a signal is dropped.
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(cursor, &Cursor::currentChanged, this, &CursorModel::currentRowChanged);
}

void CursorModel::allFields()
{
    QList<Column> cols;
    for (const FieldDef &f : cursor_->table().fields)
        cols.append({f.name, f.name, f.type == FieldType::AutoInc});
    setColumns(cols);
}

void CursorModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

void CursorModel::setColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= columns_.size())
        return;
    columns_[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int CursorModel::columnOf(const QString &field) const
{
    // Case is ignored, so "id" finds the column of field "ID"; when a field is shown twice the
    // first column wins.
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString CursorModel::fieldAt(int column) const
{
    // An out-of-range column gives an empty field name rather than failing.
    return column >= 0 && column < columns_.size() ? columns_.at(column).field : QString();
}

bool CursorModel::isBooleanColumn(int column) const
{
    const int f = cursor_->table().fieldIndex(fieldAt(column));
    // Only a field the table knows, with type Logical, counts as boolean.
    return f >= 0 && cursor_->table().field(f).type == FieldType::Logical;
}

int CursorModel::rowCount(const QModelIndex &parent) const
{
    // The cursor is held through a QPointer, so once it is destroyed the model reports no rows.
    return parent.isValid() || !cursor_ ? 0 : cursor_->rowCount();
}

int CursorModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant CursorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !cursor_ || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = cursor_->valueAt(index.row(), fieldAt(index.column()));
    if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDate)
        return languageLocale().toString(v.toDate(), QLocale::ShortFormat); // as the user's language writes dates
    if (role == Qt::DisplayRole && v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // A double such as 12.0 equals its rounding and shows as "12"; 12.5 is returned unchanged.
        if (d == qRound64(d))
            return QString::number(qRound64(d)); // whole numbers show without decimals
    }
    return v;
}

bool CursorModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString idField = QStringLiteral("ID");
    const QVariant id = cursor_->valueAt(index.row(), idField); // none on a record being inserted
    cursor_->moveTo(index.row());
    // Saving or dropping the record left may have moved the rows: the value
    // belongs to the record that the row showed.
    if (!id.isNull() && !cursor_->isEditing() && cursor_->value(idField) != id)
        cursor_->locate(idField, id);
    // With an ID the record is matched by identity; a record being inserted has none, so only its
    // row number can be checked.
    const bool onRecord = id.isNull() ? cursor_->currentRow() == index.row() : cursor_->value(idField) == id;
    // When the cursor cannot enter edit state the value is not written and the view is told the
    // edit failed.
    if (!onRecord || !cursor_->edit())
        return false;
    cursor_->setValue(fieldAt(index.column()), value);
    return true;
}

Qt::ItemFlags CursorModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const Column &c = columns_.at(index.column());
    // A cell is editable only when neither the model nor its column is read-only and the cursor
    // does not report the field as calculated.
    if (!readOnly_ && !c.readOnly && !cursor_->isCalculated(c.field))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display titles come from the columns; every other header falls back to Qt's
    // default.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}
