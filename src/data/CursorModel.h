#pragma once
// A data source: a Qt item model over one cursor, for grids and data-bound
// edits. A row is a record of the cursor (the record being inserted
// included), a column a field. It follows the cursor (values, rows, current
// record) except while the cursor's controls are disabled, and catches up
// once when they are enabled again. Editing a cell moves the cursor to that
// row and puts it into edit state; the screen decides when to post.
#include "data/Cursor.h"

#include <QAbstractTableModel>
#include <QPointer>

class CursorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        bool readOnly = false;
    };

    explicit CursorModel(Cursor *cursor, QObject *parent = nullptr);

    Cursor *cursor() const { return cursor_; }
    // The columns shown; by default every field of the table.
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return columns_; }
    void setColumnTitle(int column, const QString &title);
    int columnOf(const QString &field) const; // -1 when not shown
    QString fieldAt(int column) const;
    bool isBooleanColumn(int column) const;
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The cursor's current record is now this row (-1: none).
    void currentRowChanged(int row);

private:
    void allFields();
    QPointer<Cursor> cursor_;
    QList<Column> columns_;
    bool readOnly_ = false;
};
