#pragma once
// Which records a cursor shows and in what order: the order of an index or
// field list (texts without regard to case, then by ID), finding the first
// record that matches a locate, and the "ID = n" filter.
#include "data/FieldValues.h"

#include <QFlags>
#include <QVector>
#include <optional>

enum class LocateOption { None = 0, CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

class RowOrder {
public:
    explicit RowOrder(const TableDef &table) : table_(table) {}

    // The fields ordered by, as indexes into the record; empty: by ID.
    void setFields(const QVector<int> &fields) { fields_ = fields; }

    bool lessThan(const RecordValues &a, const RecordValues &b) const;
    void sort(QVector<RecordValues> &rows) const;
    // Moves the record at `row` to its place in the order and answers where
    // it now stands; a record still in order (the usual case) stays.
    int placeInOrder(QVector<RecordValues> &rows, int row) const;

private:
    const TableDef &table_;
    QVector<int> fields_;
};

// The first row whose fields (indexes into the record) hold the values;
// -1 when none does.
int findRow(const TableDef &table, const QVector<RecordValues> &rows, const QVector<int> &fields,
            const QVariantList &values, LocateOptions options);

// The ID an "ID = n" filter shows; no value for an empty text. Throws
// StoreError for any other filter.
std::optional<qint64> parseIdFilter(const QString &filterText);
