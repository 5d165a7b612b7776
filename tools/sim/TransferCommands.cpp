#include "TransferCommands.h"

namespace {
constexpr int NoMoreRecords = 5;
constexpr int FancierRecordLength = 100;   // "A" and "B"
constexpr int FancierListRecordLength = 102; // "L" and "l"
constexpr int TrailerLength = 3;
constexpr int RaceNameWidth = 13;
constexpr int RaceCount = 96;

int position(const QByteArray &data) { return (uint8_t(data.at(0)) << 8) | uint8_t(data.at(1)); }

bool longRingNumber(const Device &d) { return d.softwareType == 4; }
bool internationalEntries(const Device &d) { return d.softwareType == 3 || d.softwareType == 6; }
int ringEntryLength(const Device &d) { return internationalEntries(d) ? 31 : 20; }

QByteArray countBytes(int n) { return QByteArray{1, char(n >> 8)} + char(n & 0xFF); }

// The fault set for the ring at `ring`, taken once: kinds the reply knows go
// into the device's faults; a cut shortens the reply itself.
void applyRingFault(Device &d, int ring, Reply &r, int cutAt)
{
    if (d.ringFaultAt != ring)
        return;
    d.ringFaultAt = -1;
    if (d.ringFault.kind == Fault::Cut)
        r.cutAfter = cutAt;
    else
        d.faults.insert(d.faults.begin(), Fault{d.ringFault.kind, d.ringFault.value, 1});
}

// The bytes shown by "show": printable characters as they are, others in hex.
QString printable(const QByteArray &bytes)
{
    QString s;
    for (char c : bytes)
        s += (c >= 0x20 && c < 0x7F) ? QString(QLatin1Char(c)) : QStringLiteral("\\x%1").arg(uint8_t(c), 2, 16, QLatin1Char('0'));
    return s;
}
} // namespace

namespace Transfer {

// ---- ring by ring ----

std::optional<Reply> fancierToUnit(Device &d, const QByteArray &data)
{
    d.memory.fancier = data;
    d.memory.rings.clear(); // a new upload starts
    return Reply{};
}

int ringRecordLength(const Device &d, const QByteArray &) { return longRingNumber(d) ? 25 : 24; }

std::optional<Reply> ringToUnit(Device &d, const QByteArray &data)
{
    const int at = position(data);
    QByteArray ring = data.mid(2); // chip ring, ring number, sex
    // Type 4 sends the ring number as its first 3 characters, "-" and the
    // rest; it is handed back as the download reads it (the 14 bytes
    // without the 3rd), which gives the ring number as it was entered.
    if (longRingNumber(d))
        std::swap(ring[8 + 2], ring[8 + 3]);
    if (int(d.memory.rings.size()) <= at)
        d.memory.rings.resize(size_t(at) + 1);
    d.memory.rings[size_t(at)] = ring;
    Reply r;
    applyRingFault(d, at, r, 2);
    return r;
}

std::optional<Reply> endOfUpload(Device &, const QByteArray &) { return Reply{}; }

std::optional<Reply> fancierFromUnit(Device &d, const QByteArray &)
{
    return Reply{0, d.memory.fancier.leftJustified(FancierRecordLength, '\0', true)};
}

std::optional<Reply> startRingRead(Device &, const QByteArray &) { return Reply{}; }

std::optional<Reply> ringFromUnit(Device &d, const QByteArray &data)
{
    const int at = position(data);
    if (at >= int(d.memory.rings.size()))
        return Reply{NoMoreRecords, {}};
    Reply r{0, d.memory.rings[size_t(at)]};
    applyRingFault(d, at, r, 3 + int(r.data.size()) / 2);
    return r;
}

// ---- lists ----

int raceListLength(const Device &, const QByteArray &soFar)
{
    int length = 0;
    for (int race = 0; race < RaceCount; ++race) {
        if (length >= soFar.size())
            return length + 1; // the next flag is still to come
        length += soFar.at(length) == 1 ? 1 + RaceNameWidth : 1;
    }
    return length;
}

std::optional<Reply> raceListToUnit(Device &d, const QByteArray &data)
{
    d.memory.raceList = data;
    return Reply{};
}

std::optional<Reply> fancierListRecordToUnit(Device &d, const QByteArray &data)
{
    d.memory.fancier = data;
    return Reply{};
}

std::optional<Reply> fancierListRecordFromUnit(Device &d, const QByteArray &)
{
    // The record exactly as it was sent, licence included (type 6 sends it
    // as entered, "/" and all).
    return Reply{0, d.memory.fancier.leftJustified(FancierListRecordLength, '\0', true)};
}

int ringListLength(const Device &d, const QByteArray &soFar)
{
    if (soFar.size() < 2)
        return 2;
    return 2 + position(soFar) * ringEntryLength(d) + TrailerLength;
}

std::optional<Reply> ringListToUnit(Device &d, const QByteArray &data)
{
    const int size = ringEntryLength(d);
    d.memory.rings.clear();
    for (int i = 0; i < position(data); ++i)
        d.memory.rings.push_back(data.mid(2 + i * size, size));
    d.memory.trailer = data.right(TrailerLength);
    return Reply{};
}

std::optional<Reply> ringListFromUnit(Device &d, const QByteArray &)
{
    const int count = int(d.memory.rings.size());
    Reply r{0, countBytes(count)};
    for (const QByteArray &ring : d.memory.rings)
        r.data += ring;
    const int size = ringEntryLength(d);
    // The acknowledgement 'O', the count, the rings before, half of this one.
    if (d.ringFaultAt >= 0 && d.ringFaultAt < count)
        applyRingFault(d, d.ringFaultAt, r, 1 + 2 + d.ringFaultAt * size + size / 2);
    return r;
}

// ---- the simulator's commands ----

bool command(Device &d, const QStringList &w, QString &answer)
{
    if (w.value(0).toLower() != QLatin1String("ringfault"))
        return false;
    if (w.value(1) == QLatin1String("clear")) {
        d.ringFaultAt = -1;
        answer = QStringLiteral("ring fault cleared");
        return true;
    }
    bool ok = false;
    const int ring = w.value(1).toInt(&ok);
    const QString kind = w.value(2).toLower();
    static const struct { const char *name; Fault::Kind kind; } kinds[] = {
        {"status", Fault::Status}, {"badsum", Fault::BadChecksum}, {"silence", Fault::Silence}, {"cut", Fault::Cut}};
    for (const auto &k : kinds) {
        if (!ok || ring < 1 || kind != QLatin1String(k.name))
            continue;
        int value = 0;
        if (k.kind == Fault::Status && (value = w.value(3).toInt(&ok, 0), !ok)) {
            answer = QStringLiteral("ringfault N status needs a number");
            return true;
        }
        d.ringFaultAt = ring - 1;
        d.ringFault = Fault{k.kind, value, 1};
        answer = QStringLiteral("ring fault at ring %1 set").arg(ring);
        return true;
    }
    answer = QStringLiteral("usage: ringfault N status V|badsum|silence|cut, or ringfault clear");
    return true;
}

QString describe(const Device &d)
{
    QStringList lines;
    lines << QStringLiteral("fancier %1").arg(printable(d.memory.fancier));
    lines << QStringLiteral("%1 rings").arg(d.memory.rings.size());
    for (size_t i = 0; i < d.memory.rings.size(); ++i)
        lines << QStringLiteral("ring %1: %2").arg(i + 1).arg(printable(d.memory.rings[i]));
    if (!d.memory.trailer.isEmpty())
        lines << QStringLiteral("trailer %1").arg(Device::hex(d.memory.trailer));
    QStringList races;
    for (int at = 0, race = 1; at < d.memory.raceList.size(); ++race) {
        if (d.memory.raceList.at(at) == 1) {
            const QByteArray name = d.memory.raceList.mid(at + 1, RaceNameWidth);
            races << QStringLiteral("%1 %2").arg(race).arg(printable(name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'))));
            at += 1 + RaceNameWidth;
        } else {
            ++at;
        }
    }
    lines << QStringLiteral("races in use: %1").arg(races.isEmpty() ? QStringLiteral("none") : races.join(QStringLiteral(", ")));
    return lines.join(QStringLiteral("; "));
}

} // namespace Transfer
