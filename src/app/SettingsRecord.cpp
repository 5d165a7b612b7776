/*
 * Reads and writes single fields of D1->TSettings; each store runs its own edit, set and post, so
 * the change is posted at once.
 */
#include "app/SettingsRecord.h"

#include "data/Data1.h"

QVariant settingValue(const QString &field)
{
    return D1->TSettings->value(field);
}

void storeSetting(const QString &field, const QVariant &value)
{
    Cursor *settings = D1->TSettings;
    settings->edit();
    settings->setValue(field, value);
    settings->post();
}
