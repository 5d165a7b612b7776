#pragma once
// The program settings a test changes, through the settings cursor the
// screens use.
#include "data/Data1.h"

#include <QtTest>

inline void setSoftwareType(int type)
{
    Cursor &settings = *D1->TSettings;
    settings.first();
    QVERIFY(settings.edit());
    settings.setValue(QStringLiteral("TypeSoftware"), type);
    QVERIFY(settings.post());
}
