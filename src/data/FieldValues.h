#pragma once
// A field's values as the store keeps them: how a typed or given value
// becomes the stored one (texts cut to their width, yes/no words, numbers
// checked), how a read value becomes the field's type again, and how two
// values of a field compare when rows are ordered or a save looks for the
// fields it changed.
#include "data/TableDef.h"

#include <QVariant>
#include <QVector>

// One record's values in the order of its table's fields (ID first).
using RecordValues = QVector<QVariant>;

namespace FieldValues {
// The value to keep for a field; throws StoreError for a value the field
// cannot hold (a word that is no yes/no, a text that is no number).
QVariant toStored(const FieldDef &field, const QVariant &value);
// A value read from the engine, as the field's type.
QVariant fromStored(FieldType type, const QVariant &value);

// IDs travel as integers and as the floating-point references to them.
bool sameId(const QVariant &a, const QVariant &b);
// Values compared to find the fields a save has to write.
bool sameValue(const QVariant &a, const QVariant &b);
bool isTextType(FieldType type);
// Below, equal or above zero; an empty value sorts first, texts without
// regard to case.
int compare(FieldType type, const QVariant &a, const QVariant &b);
} // namespace FieldValues
