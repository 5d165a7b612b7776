/*
 * Maps a slot number to the device it opens and stores a chosen device per slot. deviceName checks
 * the slot range first, then an environment override, then builds a COM name on Windows or reads
 * the settings key with a per-slot default elsewhere; setDeviceName writes or removes that key.
 */
#include "link/PortSlots.h"

#include "base/Registry.h"

#include <QtGlobal>

namespace PortSlots {
namespace {
bool valid(int slot) { return slot >= 0 && slot < Count; }

#ifndef Q_OS_WIN
// Slot 0 is kept under "Ports/Com1" and slot 3 under "Ports/Com4".
QString key(int slot) { return QStringLiteral("Ports/Com%1").arg(slot + 1); }

// Most clubs connect through a USB serial adapter today; a built-in port
// comes last.
QString defaultDevice(int slot)
{
    static const char *const defaults[Count] = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyS0"};
    return QString::fromLatin1(defaults[slot]);
}
#endif
} // namespace

QString deviceName(int slot)
{
    if (!valid(slot))
        return QString();
    // For slot 2 the variable read is LOFTMATE_PORT_COM3; an empty value counts as unset.
    const QString override = qEnvironmentVariable(qPrintable(QStringLiteral("LOFTMATE_PORT_COM%1").arg(slot + 1)));
    if (!override.isEmpty())
        return override;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(slot + 1);
#else
    return openRegistryKey()->value(key(slot), defaultDevice(slot)).toString();
#endif
}

void setDeviceName(int slot, const QString &device)
{
#ifdef Q_OS_WIN
    Q_UNUSED(slot);
    Q_UNUSED(device);
#else
    if (!valid(slot))
        return;
    auto settings = openRegistryKey();
    // A blank or whitespace-only name removes the key, so deviceName falls back to the slot's
    // default.
    if (device.trimmed().isEmpty())
        settings->remove(key(slot)); // back to the default
    else
        settings->setValue(key(slot), device.trimmed());
#endif
}
} // namespace PortSlots
