/*
 * Lists the system's serial ports, labels them for display, suggests a lone USB adapter when the
 * slot names no existing device, and polls the list on a timer, signalling only on change.
 * PortWatch calls whatever lister() holds at each refresh, so the lister can be replaced.
 */
#include "link/PortDiscovery.h"

#include "base/Strings.h"

#include <QFileInfo>
#include <QSerialPortInfo>

QString PortInfo::label() const
{
    QStringList details;
    // The maker is prefixed only when the description does not already begin with it, so no name
    // shows twice.
    const QString what = (maker.isEmpty() || description.startsWith(maker)) ? description : maker + QLatin1Char(' ') + description;
    if (!what.trimmed().isEmpty())
        details << what.trimmed();
    // Both IDs as four lower-case hex digits, e.g. 0x1a and 0x2b give 001a:002b; shown only when
    // both are known.
    if (vendorId && productId)
        details << QStringLiteral("%1:%2").arg(*vendorId, 4, 16, QLatin1Char('0')).arg(*productId, 4, 16, QLatin1Char('0'));
    QString text = LangString(isUsb() ? 1015 : 1016).arg(device);
    if (!details.isEmpty())
        text += QStringLiteral(" (%1)").arg(details.join(QStringLiteral(", ")));
    return text;
}

namespace PortDiscovery {
QList<PortInfo> systemPorts()
{
    QList<PortInfo> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        PortInfo port{info.systemLocation(), info.description(), info.manufacturer(), std::nullopt, std::nullopt};
        if (info.hasVendorIdentifier())
            port.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            port.productId = info.productIdentifier();
        ports << port;
    }
    return ports;
}

Lister &lister()
{
    static Lister current = systemPorts;
    return current;
}

std::optional<PortInfo> onlyUsbAdapterFor(const QString &slotDevice, const QList<PortInfo> &ports)
{
    // A slot device present on disk is kept, so nothing is suggested.
    if (!slotDevice.trimmed().isEmpty() && QFileInfo::exists(slotDevice.trimmed()))
        return std::nullopt;
    std::optional<PortInfo> found;
    for (const PortInfo &p : ports) {
        if (!p.isUsb())
            continue;
        if (found)
            return std::nullopt; // more than one: the user chooses
        found = p;
    }
    return found;
}
} // namespace PortDiscovery

PortWatch::PortWatch(QObject *parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &PortWatch::refresh);
}

void PortWatch::start(int intervalMs)
{
    // Refreshes at once so the first list need not wait one interval.
    refresh();
    timer_.start(intervalMs);
}

void PortWatch::refresh()
{
    const QList<PortInfo> now = PortDiscovery::lister()();
    if (now == ports_)
        return;
    ports_ = now;
    emit portsChanged();
}
