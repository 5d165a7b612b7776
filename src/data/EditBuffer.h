#pragma once
// The record a cursor is editing or entering: what has been typed, and the
// record as it was when editing began, so that a save writes only the
// fields that changed and a cancel shows the stored values again.
#include "data/FieldValues.h"

#include <QList>

struct EditBuffer {
    RecordValues values;   // as typed
    RecordValues original; // as it was when editing began
    bool modified = false;
    bool gone = false;     // another copy of the program deleted the record

    // The fields after the ID whose typed value differs from the original.
    QList<int> changedFields() const
    {
        QList<int> changed;
        for (int i = 1; i < values.size(); ++i)
            if (!FieldValues::sameValue(values.at(i), original.at(i)))
                changed << i;
        return changed;
    }
};
