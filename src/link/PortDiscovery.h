#pragma once
// The serial ports this machine has, as Qt's serial port information tells
// them (device, description, maker, USB ids), watched so that a screen can
// follow an adapter being plugged in or pulled. Qt gives no notice of that,
// so the list is read again now and then while someone watches.
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

struct PortInfo {
    QString device;      // /dev/ttyUSB0, COM3
    QString description; // FT232R USB UART
    QString maker;       // FTDI
    std::optional<quint16> vendorId, productId;

    bool isUsb() const { return vendorId.has_value(); }
    // "USB serial adapter on /dev/ttyUSB0 (FTDI FT232R USB UART, 0403:6001)"
    QString label() const;
    bool operator==(const PortInfo &o) const = default;
};

namespace PortDiscovery {
using Lister = std::function<QList<PortInfo>()>;
// The ports the system offers now.
QList<PortInfo> systemPorts();
// Where the program reads its port list; tests put a fake list in place.
Lister &lister();

// The one USB serial adapter present, to propose for a slot whose device
// does not exist (none when the slot's device is there, or when there is no
// adapter or more than one).
std::optional<PortInfo> onlyUsbAdapterFor(const QString &slotDevice, const QList<PortInfo> &ports);
} // namespace PortDiscovery

// Reads the port list every `interval` ms while started and tells when it changed.
class PortWatch : public QObject {
    Q_OBJECT
public:
    explicit PortWatch(QObject *parent = nullptr);
    QList<PortInfo> ports() const { return ports_; }
    void start(int intervalMs = 1000);
    void stop() { timer_.stop(); }
    bool isWatching() const { return timer_.isActive(); }
    // Reads the list at once; emits portsChanged when it differs.
    void refresh();

signals:
    void portsChanged();

private:
    QTimer timer_;
    QList<PortInfo> ports_;
};
