#pragma once
// The settings record (the first record of D1->TSettings) as the shell
// reads and writes it: every change is written at once (edit, set, post).
#include <QString>
#include <QVariant>

QVariant settingValue(const QString &field);
void storeSetting(const QString &field, const QVariant &value);

// The service code that guards a change of an already chosen software type.
inline const QString serviceCode = QStringLiteral("462038");
