#pragma once
// The layout of one table: its fields with type and width, and its named
// secondary indexes. The ten tables of the club database are declared in
// Tables.cpp; the store creates and checks tables from these declarations.
#include <QList>
#include <QString>
#include <QStringList>

enum class FieldType {
    AutoInc, // 32-bit integer assigned by the store on insert; read-only
    Number,  // floating-point number; also every reference to another ID
    Text,    // at most `width` characters; longer values are cut
    Memo,    // text of any length
    Logical, // boolean
    Date     // calendar date
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // characters, for Text (and the in-record part of a Memo)
};

struct IndexDef {
    QString name;
    QStringList fields;
};

struct TableDef {
    QString name;           // the table name used in statements
    QString file;           // the file name the table was known by ("ringen.db")
    QList<FieldDef> fields; // in record order; the first is always the AutoInc ID
    QList<IndexDef> indexes;

    int fieldIndex(const QString &field) const; // -1 when unknown (case-insensitive)
    const FieldDef &field(int i) const { return fields.at(i); }
    const IndexDef *index(const QString &indexName) const; // nullptr when unknown
};

// A Text field's value as the store keeps it: cut to `width` characters,
// never in the middle of a character.
QString cutToWidth(QString text, int width);
