#pragma once
// The device at the far end of the line: takes the program's frames in one
// of the two dialogues, answers them from its command table, keeps what it
// is sent, and misbehaves on request (faults) so that the program's error
// paths can be tried.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

enum class Dialogue { Wake, Escape };
// "wake", "escape" or a software type 0 to 6.
bool parseDialogue(const QString &word, Dialogue &d);
// The same; a software type is also kept in `type` (left alone for a dialogue word).
bool parseDialogue(const QString &word, Dialogue &d, int &type);

// What the device keeps.
struct Memory {
    QByteArray clubId = QByteArray(4, '\0');
    QByteArray pin = QByteArray(6, '\0');
    QList<QByteArray> badgeRaces; // the race-badge list, 20 bytes a race
    // Fancier transfers (TransferCommands.cpp): the fancier record as last
    // sent, the rings in the layout the download reads, the race list.
    QByteArray fancier;
    std::vector<QByteArray> rings;
    QByteArray raceList;
    QByteArray trailer; // the 3 bytes after the last ring of a ring list
};

// Something done at the device by its user.
struct DeviceEvent {
    enum Kind { Chip, Badge, KeyC } kind;
    QByteArray code; // chip or badge code as bytes
};

// The answer to one frame: status 0 (or the ready acknowledgement) and data.
struct Reply {
    int status = 0;
    QByteArray data;
    // (offset in data, count): filler bytes 0xFF sent there, outside the sum.
    std::vector<std::pair<int, int>> fillers;
    bool endsSilent = false; // the data breaks off: no checksum byte follows
    int cutAfter = -1; // only this many bytes of the frame go out (a cable pulled mid-reply)
    // The data goes on the line as it is: the device's own layout, without
    // acknowledgement or checksum added.
    bool raw = false;
};

class Device;
struct FlightData; // a timing unit's clocked flight (ReadoutCommands.h)
// Answers a frame at once, or nullopt when the answer waits for something
// done at the device (a chip at the antenna, the key "C").
using CommandHandler = std::function<std::optional<Reply>(Device &, const QByteArray &data)>;
// Answers a waiting command when something is done at the device; nullopt
// when the event does not concern it.
using EventHandler = std::function<std::optional<Reply>(Device &, const DeviceEvent &)>;

// For a command whose data has no fixed length (a count, then that many
// entries): the number of data bytes in all, judged from the data bytes
// received so far. Asked before the first data byte and after each one
// until the data so far is that long; the checksum byte follows.
using DataLengthFunction = std::function<int(const Device &, const QByteArray &dataSoFar)>;

struct CommandRow {
    char command;
    int dataLength; // bytes between the command byte and the checksum
    const char *what;
    CommandHandler handle;
    EventHandler onEvent = {}; // only for commands that wait
    DataLengthFunction dataLengthOf = {}; // only for data of variable length
};

// The command tables of the two dialogues (Commands.cpp).
const std::vector<CommandRow> &escapeCommands();
const std::vector<CommandRow> &wakeCommands();

struct Fault {
    // Cut: the line goes dead in the middle of the reply (ring faults only).
    enum Kind { Status, BadChecksum, Silence, Zeros, Filler, Garbage, Cut } kind;
    int value = 0;
    int times = 1; // replies still to spoil; -1 for every reply
};

class Device {
public:
    explicit Device(Dialogue dialogue);

    Dialogue dialogue;
    // A fault kept for the reply that carries or takes the ring at position
    // ringFaultAt (from 0) of a fancier transfer; -1 for none.
    int ringFaultAt = -1;
    Fault ringFault{Fault::Silence};
    // The software type the device stands in for, -1 when only the dialogue
    // was chosen; some records differ by type (a longer ring number on type
    // 4, the international ring entries of types 3 and 6).
    int softwareType = -1;
    Memory memory;
    // Chips, badges and presses of "C" done while no reading command waited,
    // first first: the next reading commands take them.
    QList<DeviceEvent> atAntenna;
    std::vector<Fault> faults;
    std::shared_ptr<FlightData> flights; // loaded by "flights FILE"
    // A timing unit answers the wake word in the escape dialogue too.
    bool answersWakeWord = false;
    // The wake-word devices' antenna replies with their header: on types 1,
    // 3 and 6 a block ('l', 5 bytes, zero bytes) before the chip or the key
    // "C"; on type 2 the header before "C" too, as always before a chip.
    bool antennaHeader = false;

    // Bytes to the line, and the log (one line per frame or event).
    std::function<void(const QByteArray &, const QString &note)> send;
    std::function<void(const QString &)> log;

    // One byte from the line, delayMs after the previous byte on the line.
    void receive(char byte, double delayMs);
    // Something done at the device by its user.
    void event(const DeviceEvent &e);
    // The first event held at the antenna that a reading command of `reads`
    // takes: one of that kind, or a press of "C".
    std::optional<DeviceEvent> takeHeld(DeviceEvent::Kind reads);
    // The acceptance of a frame on its own, before the device starts to wait.
    void acknowledge(const QString &note);
    // One line typed by the simulator's user; answers what to print.
    QString command(const QString &line);

    static QString hex(const QByteArray &bytes);

private:
    enum class State { Idle, Prefix, Command, Data, Checksum };
    const std::vector<CommandRow> &table() const;
    void reset();
    void flushJunk();
    void frameComplete();
    void answer(const CommandRow *row, const std::optional<Reply> &reply);
    int prefixLength() const { return dialogue == Dialogue::Escape ? 2 : 3; }
    int dataLengthSoFar() const; // what the current row wants, given the data so far
    void reply(const Reply &r, bool withData, const QString &note);
    bool takeFault(Fault::Kind kind, int *value = nullptr);

    State state_ = State::Idle;
    QByteArray frame_;      // bytes of the frame so far
    QStringList frameLog_;  // the same bytes with their delays
    QStringList junk_;      // bytes outside any frame, logged before the next one
    const CommandRow *row_ = nullptr;
    int dataLeft_ = 0;
    const CommandRow *waiting_ = nullptr; // a command that waits for an event
    QByteArray sinceFrame_; // bytes outside any frame, for the wake word
    unsigned garbageSeed_ = 7;
};
