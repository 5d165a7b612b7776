// The simulator's own command line: what its user types while it runs.
#include "Device.h"
#include "ReadoutCommands.h"
#include "TransferCommands.h"

namespace {
// The text "help" returns. Each row is a verb that Device::command handles itself or passes on to
// the Transfer or readout handlers further down.
const char *const help =
    "commands:\n"
    "  fault status N [TIMES|always]   answer status (or acknowledgement byte) N\n"
    "  fault badsum [TIMES|always]     reply checksum off by one\n"
    "  fault silence [TIMES|always]    do not answer\n"
    "  fault zeros N [TIMES|always]    N zero bytes before the acknowledgement\n"
    "  fault filler N [TIMES|always]   N filler bytes 0xFF before the reply data\n"
    "  fault garbage N [TIMES|always]  N stray bytes before the reply\n"
    "  fault clear                     no more faults\n"
    "  chip HEX8 | badge HEX           hold a chip ring or a race badge at the antenna\n"
    "  C                               press the key C on the device\n"
    "  antenna header|plain            antenna replies of the wake-word devices with or without their header\n"
    "                                  (while no reading waits, these are kept for the next readings)\n"
    "  club XXXX | pin XXXXXX          set the device's memory\n"
    "  show                            print the device's memory\n"
    "  ringfault N status V|badsum|silence|cut   spoil the reply about ring N (from 1)\n"
    "  ringfault clear                 no ring fault\n"
    "  dialogue wake|escape | type N   switch the dialogue\n"
    "  flights FILE                    load a clocked flight for the readout\n"
    "  unit fault l|v|g KIND [N]       spoil the next reply to l, v or g only\n"
    "  unit cut l|v|g N                that reply breaks off after N data bytes\n"
    "  unit show                       what the unit holds for the readout\n"
    "  help | quit\n";

// Matches the second word against the kind table without regard to case. For kinds that carry a
// value, the third word is read with base 0, so "21", "0x15" and "025" are all accepted. The word
// after that is the count: missing gives 1, "always" gives -1, and any other word must be a
// nonzero decimal. For example, "fault zeros 3 always" gives kind Zeros, value 3 and times -1. An
// unknown kind fills error and returns false.
bool parseFault(const QStringList &w, Fault &f, QString &error)
{
    static const struct { const char *name; Fault::Kind kind; bool hasValue; } kinds[] = {
        {"status", Fault::Status, true},   {"badsum", Fault::BadChecksum, false},
        {"silence", Fault::Silence, false}, {"zeros", Fault::Zeros, true},
        {"filler", Fault::Filler, true},   {"garbage", Fault::Garbage, true},
    };
    for (const auto &k : kinds) {
        if (w.value(1).compare(QLatin1String(k.name), Qt::CaseInsensitive) != 0)
            continue;
        f.kind = k.kind;
        int next = 2;
        bool ok = true;
        if (k.hasValue) {
            // Past the end of the words, w.value gives an empty string, so a missing number fails
            // toInt and ends in the "needs a number" error.
            f.value = w.value(next++).toInt(&ok, 0);
            if (!ok) {
                error = QStringLiteral("fault %1 needs a number").arg(w.value(1));
                return false;
            }
        }
        const QString times = w.value(next);
        // When there is no count word or it is "always", ok keeps its true value, either from the
        // value parse or from its initial value, so only a bad decimal count fails.
        f.times = times.isEmpty() ? 1 : times == QLatin1String("always") ? -1 : times.toInt(&ok);
        if (!ok || f.times == 0) {
            error = QStringLiteral("bad count: %1").arg(times);
            return false;
        }
        return true;
    }
    error = QStringLiteral("unknown fault: %1").arg(w.value(1));
    return false;
}
} // namespace

// For callers that only need the dialogue; the software type goes to a local that is thrown away.
bool parseDialogue(const QString &word, Dialogue &d)
{
    int ignored = -1;
    return parseDialogue(word, d, ignored);
}

// Numbers 0 to 6 pick a software type and its dialogue. 1, 2, 3 and 6 speak the wake-word
// dialogue, and 0, 4 and 5 the escape one; for example, "4" gives Escape with softwareType 4.
// Names are matched case-sensitively, and a number outside 0 to 6 is no name either, so it fails.
// On false neither output is written.
bool parseDialogue(const QString &word, Dialogue &d, int &softwareType)
{
    bool isNumber = false;
    const int type = word.toInt(&isNumber);
    if (isNumber && type >= 0 && type <= 6) {
        d = (type == 1 || type == 2 || type == 3 || type == 6) ? Dialogue::Wake : Dialogue::Escape;
        softwareType = type;
        return true;
    }
    if (word == QLatin1String("wake") || word == QLatin1String("escape")) {
        d = word == QLatin1String("wake") ? Dialogue::Wake : Dialogue::Escape;
        softwareType = -1; // a dialogue chosen by name plays no software type
        return true;
    }
    return false;
}

QString Device::command(const QString &line)
{
    // simplified() folds runs of whitespace and SkipEmptyParts drops empty words, so a blank line
    // gives no words and an empty answer, which main neither prints nor logs.
    const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return QString();
    // Only the verb is lowercased; arguments keep their case. So "fault clear" must be lowercase,
    // while the fault kind itself is matched without case in parseFault.
    const QString verb = w.first().toLower();
    const QByteArray arg = w.value(1).toLatin1();
    if (verb == QLatin1String("help"))
        return QString::fromLatin1(help);
    if (verb == QLatin1String("fault")) {
        if (w.value(1) == QLatin1String("clear")) {
            faults.clear();
            return QStringLiteral("faults cleared");
        }
        // The kind here is only a placeholder. parseFault sets the kind and count, and sets value
        // only for kinds that carry one.
        Fault f{Fault::Silence};
        QString error;
        if (!parseFault(w, f, error))
            return error;
        // Each accepted fault is appended, so several can wait on the device at once; "fault
        // clear" empties the whole list.
        faults.push_back(f);
        return QStringLiteral("fault %1 set").arg(w.mid(1).join(QLatin1Char(' ')));
    }
    if (verb == QLatin1String("chip") || verb == QLatin1String("badge")) {
        // A round-trip check. The argument must re-encode from its decoded bytes to the same
        // digits (ignoring case), so text with anything but hex digits is refused instead of
        // half-decoded.
        const QByteArray code = QByteArray::fromHex(arg);
        if (arg.isEmpty() || code.toHex().toUpper() != arg.toUpper())
            return QStringLiteral("%1 needs a hexadecimal code").arg(verb);
        event(DeviceEvent{verb == QLatin1String("chip") ? DeviceEvent::Chip : DeviceEvent::Badge, code});
        return QStringLiteral("%1 %2 at the antenna").arg(verb, QString::fromLatin1(arg));
    }
    // The verb was lowercased, so both "C" and "c" press the key.
    if (verb == QLatin1String("c")) {
        event(DeviceEvent{DeviceEvent::KeyC, {}});
        return QStringLiteral("key C pressed");
    }
    if (verb == QLatin1String("antenna")) {
        if (w.value(1) != QLatin1String("header") && w.value(1) != QLatin1String("plain"))
            return QStringLiteral("usage: antenna header|plain");
        antennaHeader = w.value(1) == QLatin1String("header");
        return QStringLiteral("antenna replies %1").arg(w.value(1));
    }
    if (verb == QLatin1String("club") || verb == QLatin1String("pin")) {
        // field is a reference, so the assignment writes the device memory in place. leftJustified
        // with truncation keeps the field's current size. If clubId holds 4 bytes, "12" becomes
        // "12" plus two zero bytes and "123456" becomes "1234". A missing argument zero-fills the
        // field.
        QByteArray &field = verb == QLatin1String("club") ? memory.clubId : memory.pin;
        field = arg.leftJustified(field.size(), '\0', true);
        return QStringLiteral("%1 set").arg(verb);
    }
    // Transfer::command claims only "ringfault" and returns false for anything else, so the chain
    // of verbs goes on.
    if (QString answer; Transfer::command(*this, w, answer))
        return answer;
    if (verb == QLatin1String("show"))
        return QStringLiteral("club %1, pin %2, %3 dialogue; %4")
            .arg(hex(memory.clubId), hex(memory.pin), dialogue == Dialogue::Wake ? "wake-word" : "escape",
                 Transfer::describe(*this));
    // "dialogue" and "type" share one parser, so "dialogue 4" and "type wake" work too. reset()
    // runs only after a successful parse; an unknown word leaves the dialogue, the software type
    // and the device state as they were.
    if (verb == QLatin1String("dialogue") || verb == QLatin1String("type")) {
        if (!parseDialogue(w.value(1), dialogue, softwareType))
            return QStringLiteral("unknown dialogue: %1").arg(w.value(1));
        reset();
        return QStringLiteral("%1 dialogue").arg(dialogue == Dialogue::Wake ? "wake-word" : "escape");
    }
    // The readout handler comes last; it gives nullopt for verbs other than "flights" and "unit",
    // which ends in the unknown-command answer.
    if (const auto answer = readoutCommand(*this, w))
        return *answer;
    return QStringLiteral("unknown command: %1 (try help)").arg(verb);
}
