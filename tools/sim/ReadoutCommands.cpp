// The timing unit's side of the flight-data readout.
#include "ReadoutCommands.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Sizes of the three readout records. Byte 0 of each holds its kind ('F' flight, 'P' pigeon, zero
// for the fancier), and each list ends with a record of the same size starting with 'X'.
constexpr int FancierSize = 102, FlightSize = 86, PigeonSize = 77;

struct Named {
    const char *name;
    int offset;
};
// Fields are written in table order and put does not stop at the next field's offset. So a "name"
// longer than 21 characters runs into "address", which overwrites it when present.
constexpr Named fancierFields[] = {{"licence", 0}, {"name", 9},  {"address", 30}, {"postcode", 56},
                                   {"town", 63},    {"x", 84},    {"y", 93}};
constexpr Named flightFields[] = {{"kind", 0}, {"name", 3}};
constexpr Named pigeonFields[] = {{"kind", 0}, {"sex", 26}, {"state", 76}};

// Copies the Latin-1 text from offset and stops at the record's end, so overlong text is clipped
// rather than growing the record; no terminator is written.
void put(QByteArray &record, int offset, const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    for (int i = 0; i < bytes.size() && offset + i < record.size(); ++i)
        record[offset + i] = bytes.at(i);
}

// A record from its named fields and its "bytes" object (offset: text);
// bytes not given are zero.
template <size_t N>
bool record(const QJsonObject &o, int size, char kind, const Named (&names)[N], QByteArray &out, QString &error)
{
    // The kind byte is written first, so a named field at offset 0 ("licence", "kind") or a
    // "bytes" entry at "0" overwrites it.
    out = QByteArray(size, '\0');
    out[0] = kind;
    for (const Named &n : names)
        if (o.contains(QLatin1String(n.name)))
            put(out, n.offset, o.value(QLatin1String(n.name)).toString());
    const QJsonObject bytes = o.value(QLatin1String("bytes")).toObject();
    for (auto it = bytes.begin(); it != bytes.end(); ++it) {
        bool ok = false;
        // Keys are decimal offsets and values are text written from there, so {"40": "ab"} sets
        // bytes 40 and 41. An offset outside the record is an error, but text that starts inside
        // is clipped at the end by put.
        const int offset = it.key().toInt(&ok);
        if (!ok || offset < 0 || offset >= size) {
            error = QStringLiteral("byte offset %1 outside a record of %2 bytes").arg(it.key()).arg(size);
            return false;
        }
        put(out, offset, it.value().toString());
    }
    return true;
}

// Creates an empty FlightData on first use, so readout and unit commands work without a loaded
// file. The fancier reply is then 102 zero bytes and each list holds only its end record.
FlightData &data(Device &d)
{
    if (!d.flights)
        d.flights = std::make_shared<FlightData>();
    return *d.flights;
}

// The faults armed for this command move to the device for its next reply.
void fire(Device &d, char command)
{
    // equal_range over the multimap yields every fault armed for this command in the order it was
    // armed. They are appended after the device's existing faults and erased here, so each spoils
    // one reply only.
    auto &armed = data(d).armed;
    auto [from, to] = armed.equal_range(command);
    for (auto it = from; it != to; ++it)
        d.faults.push_back(it->second);
    armed.erase(from, to);
}

QByteArray endRecord(int size)
{
    QByteArray r(size, '\0');
    r[0] = 'X';
    return r;
}

std::optional<Reply> answer(Device &d, char command, Reply r)
{
    // Faults fire before the cut, so a reply can be both spoiled and cut.
    fire(d, command);
    // "unit cut": the reply stops after N data bytes, as from a unit pulled
    // off the cable in the middle of its list.
    auto &cuts = data(d).cuts;
    // With two 86-byte flights and 4 fillers at offset 86, "unit cut v 100" keeps 100 bytes and
    // the filler at 86, while a cut of 50 drops it. A count beyond the data leaves it whole but
    // still ends silent, and the cut is used up either way.
    if (const auto it = cuts.find(command); it != cuts.end()) {
        r.data.truncate(it->second);
        std::erase_if(r.fillers, [&](const auto &f) { return f.first > r.data.size(); });
        r.endsSilent = true;
        cuts.erase(it);
    }
    return r;
}
} // namespace

// Everything is built in a fresh FlightData and installed only on success. A bad file leaves the
// previous flights, armed faults and cuts in place, and a good one replaces them all.
bool loadFlights(Device &d, const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    // Anything but a JSON object at the top level is refused.
    if (!doc.isObject()) {
        error = QStringLiteral("%1: %2").arg(path, parse.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    auto loaded = std::make_shared<FlightData>();
    if (!record(root.value(QLatin1String("fancier")).toObject(), FancierSize, '\0', fancierFields, loaded->fancier, error))
        return false;
    for (const QJsonValue v : root.value(QLatin1String("flights")).toArray()) {
        QByteArray r;
        if (!record(v.toObject(), FlightSize, 'F', flightFields, r, error))
            return false;
        loaded->flights << r;
        // fillersBefore runs parallel to flights; a flight without the key gets 0.
        loaded->fillersBefore << v.toObject().value(QLatin1String("fillersBefore")).toInt();
    }
    loaded->fillersBeforeEnd = root.value(QLatin1String("fillersBeforeEnd")).toInt();
    for (const QJsonValue v : root.value(QLatin1String("pigeons")).toArray()) {
        QByteArray r;
        if (!record(v.toObject(), PigeonSize, 'P', pigeonFields, r, error))
            return false;
        loaded->pigeons << r;
    }
    d.flights = loaded;
    d.answersWakeWord = true;
    return true;
}

std::optional<Reply> fancierForReadout(Device &d, const QByteArray &)
{
    return answer(d, 'l', Reply{0, data(d).fancier, {}});
}

std::optional<Reply> flightsForReadout(Device &d, const QByteArray &)
{
    const FlightData &f = data(d);
    Reply r;
    // Fillers are (offset in data, count) pairs. Flights with fillersBefore [0, 4] and
    // fillersBeforeEnd 2 give (86, 4) and (172, 2), and data of 258 bytes including the end
    // record.
    for (int i = 0; i < f.flights.size(); ++i) {
        if (f.fillersBefore.value(i) > 0)
            r.fillers.emplace_back(int(r.data.size()), f.fillersBefore.value(i));
        r.data += f.flights.at(i);
    }
    if (f.fillersBeforeEnd > 0)
        r.fillers.emplace_back(int(r.data.size()), f.fillersBeforeEnd);
    r.data += endRecord(FlightSize);
    return answer(d, 'v', r);
}

std::optional<Reply> pigeonsForReadout(Device &d, const QByteArray &)
{
    Reply r;
    for (const QByteArray &p : data(d).pigeons)
        r.data += p;
    r.data += endRecord(PigeonSize);
    return answer(d, 'g', r);
}

std::optional<QString> readoutCommand(Device &d, const QStringList &w)
{
    // Only the verbs "flights" and "unit" are claimed; any "unit" subcommand gets a text answer,
    // even an unknown one.
    const QString verb = w.value(0).toLower();
    if (verb == QLatin1String("flights")) {
        QString error;
        // The rest of the words are joined with single spaces, so a path may contain single
        // spaces; Device::command has already folded longer runs.
        if (!loadFlights(d, w.mid(1).join(QLatin1Char(' ')), error))
            return error;
        return QStringLiteral("flights loaded: %1 flights, %2 pigeons").arg(d.flights->flights.size()).arg(d.flights->pigeons.size());
    }
    if (verb != QLatin1String("unit"))
        return std::nullopt;
    const QString what = w.value(1);
    if (what == QLatin1String("show")) {
        const FlightData &f = data(d);
        // The first 9 bytes are the licence field, which ends where "name" starts.
        return QStringLiteral("fancier %1, %2 flights, %3 pigeons")
            .arg(QString::fromLatin1(f.fancier.left(9)).trimmed())
            .arg(f.flights.size())
            .arg(f.pigeons.size());
    }
    if (what == QLatin1String("fault")) {
        // unit fault CMD KIND [N]: the generic fault, for the next reply to CMD only.
        const QByteArray command = w.value(2).toLatin1();
        if (command.size() != 1 || !QByteArrayLiteral("lvg").contains(command.at(0)))
            return QStringLiteral("unit fault needs a command: l, v or g");
        // Runs the device's own "fault" parser on a throwaway device, so KIND and N take the same
        // syntax. On an error, probe has no fault and its message is passed back as it is.
        Device probe(d.dialogue);
        const QString set = probe.command(QStringLiteral("fault ") + w.mid(3).join(QLatin1Char(' ')));
        if (probe.faults.empty())
            return set;
        Fault f = probe.faults.front();
        // Forced to one reply, even if a count or "always" was typed.
        f.times = 1;
        data(d).armed.emplace(command.at(0), f);
        return QStringLiteral("fault %1 armed for %2").arg(w.mid(3).join(QLatin1Char(' ')), QString::fromLatin1(command));
    }
    if (what == QLatin1String("cut")) {
        const QByteArray command = w.value(2).toLatin1();
        bool ok = false;
        const int after = w.value(3).toInt(&ok);
        if (command.size() != 1 || !QByteArrayLiteral("lvg").contains(command.at(0)) || !ok || after < 0)
            return QStringLiteral("unit cut needs a command (l, v or g) and a byte count");
        // A second cut for the same command replaces the first; 0 leaves a reply with no data
        // bytes.
        data(d).cuts[command.at(0)] = after;
        return QStringLiteral("reply to %1 cut after %2 bytes").arg(QString::fromLatin1(command)).arg(after);
    }
    return QStringLiteral("unknown unit command: %1").arg(what);
}
