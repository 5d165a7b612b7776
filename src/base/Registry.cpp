/*
 * Opens the two settings stores: the shared key and the user's own ini file.
 */
#include "base/Registry.h"

std::unique_ptr<QSettings> openRegistryKey()
{
#ifdef Q_OS_WIN
    // On Windows the shared key is the native registry under the local machine.
    return std::make_unique<QSettings>(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\TORVANE\\Loftmate"),
                                       QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("TORVANE"), QStringLiteral("Loftmate"));
#endif
}

std::unique_ptr<QSettings> openUserSettings()
{
    // Its own application name keeps these values in a separate file beside the key's ini file.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("TORVANE"),
                                       QStringLiteral("Loftmate-user"));
}
