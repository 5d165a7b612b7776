/*
 * Finds fields and indexes by name, ignoring case, and cuts Text values to a width.
 */
#include "data/TableDef.h"

int TableDef::fieldIndex(const QString &field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const IndexDef *TableDef::index(const QString &indexName) const
{
    for (const IndexDef &ix : indexes)
        if (ix.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

QString cutToWidth(QString text, int width)
{
    if (text.size() > width) {
        text.truncate(width);
        // Width 3 on "ab" plus an emoji would keep half the emoji; dropping it leaves two
        // characters.
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1); // never half a character
    }
    return text;
}
