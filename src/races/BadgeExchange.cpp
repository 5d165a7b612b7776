#include "races/BadgeExchange.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Cursor.h"
#include "data/InitialData.h"
#include "link/Communicatie.h"
#include "link/WireText.h"
#include "rings/AntennaWindow.h"

namespace {
const QString BadgeField = QStringLiteral("Badge");
const QString CodeField = QStringLiteral("VluchtID");
const QString NameField = QStringLiteral("VluchtNaam");

enum Text {
    TimeOut = 29,
    DataSent = 77,
    DataReceived = 78,
    OnlyOwnRacesDeleted = 169,
    NoRacesToSend = 170,
    RacesOverMaximum = 171,
    SendingRaces = 173,
    ReceivingRaces = 174,
    DoubleRaces = 175,
    NameBeyondTheLine = 1302
};


// The antenna window from the moment it is shown to the end of the scope.
class ShownAntenna {
public:
    ShownAntenna() { antennaWindow().show(); }
    ~ShownAntenna() { antennaWindow().hide(); }
    ShownAntenna(const ShownAntenna &) = delete;
    ShownAntenna &operator=(const ShownAntenna &) = delete;
};

// The fields a copy carries from one list to the other.
struct RaceValues {
    QVariant badge, code, name;
};

RaceValues valuesAt(const Cursor &c, int row)
{
    return {c.valueAt(row, BadgeField), c.valueAt(row, CodeField), c.valueAt(row, NameField)};
}

QVector<RaceValues> allValues(const Cursor &c)
{
    QVector<RaceValues> all;
    for (int row = 0; row < c.rowCount(); ++row)
        all.append(valuesAt(c, row));
    return all;
}

// Appends one record with these values and posts it.
bool appendRace(Cursor &to, const RaceValues &v)
{
    if (!to.append())
        return false;
    to.setValue(BadgeField, v.badge);
    to.setValue(CodeField, v.code);
    to.setValue(NameField, v.name);
    if (to.post())
        return true;
    to.cancel();
    return false;
}

// A pending edit of the list is saved first; false when its rule refused it.
bool saved(Cursor &c) { return !c.isEditing() || c.post(); }

// Before a copy: what the user typed is saved, a new race left untouched is dropped.
bool settled(Cursor &c) { return c.checkBrowseMode(); }

bool removeAll(Cursor &c)
{
    c.first();
    while (!c.isEmpty())
        if (!c.remove())
            return false;
    return true;
}

bool isDouble(const BadgeExchange::WireRace &race, const QString &badge, const QVector<BadgeExchange::WireRace> &earlier)
{
    for (const BadgeExchange::WireRace &other : earlier) {
        if (!badge.isEmpty() && race.badge == other.badge)
            return true;
        if (race.name == other.name) // two empty names are a pair too
            return true;
    }
    return false;
}

// The device's list, read after its acknowledgement, up to its checksum.
std::optional<QVector<BadgeExchange::WireRace>> readRaces(SerialLink &link)
{
    using namespace BadgeExchange;
    const int count = link.ReadByte();
    if (count < 0) { // Escape ended the wait for the count
        messages().showMessage(LangString(TimeOut));
        return std::nullopt;
    }
    if (count > Room) {
        messages().showMessage(LangString(RacesOverMaximum));
        return std::nullopt;
    }
    QVector<WireRace> races;
    for (int i = 0; i < count; ++i) {
        WireRace race;
        // A short read fails the checksum check below at once.
        if (!link.Read(race.badge, BadgeLength) || !link.Read(race.name, NameLength))
            break;
        races.append(race);
    }
    if (!link.VerifyChecksum())
        return std::nullopt;
    return races;
}
} // namespace

namespace BadgeExchange {

bool copyCurrent(Cursor &from, Cursor &to)
{
    // A new row left empty is no race; settling it would drop it and put
    // the list back on the race selected before, which is not the one shown.
    if (from.state() == Cursor::State::Insert && !from.isModified())
        return false;
    if (!settled(from) || from.currentRow() < 0)
        return false;
    return appendRace(to, valuesAt(from, from.currentRow()));
}

bool copyAll(Cursor &pc, Cursor &velmar)
{
    if (!settled(pc) || pc.isEmpty())
        return false;
    const QVector<RaceValues> races = allValues(pc);
    FrozenControls frozenPc(pc), frozenVelmar(velmar);
    Transaction transaction(velmar.database());
    for (const RaceValues &race : races)
        if (!appendRace(velmar, race))
            return false;
    transaction.commit();
    return true;
}

bool replacePcList(Cursor &pc, Cursor &velmar)
{
    if (!settled(velmar) || velmar.isEmpty() || !settled(pc))
        return false;
    const QVector<RaceValues> races = allValues(velmar);
    FrozenControls frozenPc(pc), frozenVelmar(velmar);
    Transaction transaction(pc.database());
    if (!removeAll(pc))
        return false;
    for (const RaceValues &race : races)
        if (!appendRace(pc, race))
            return false;
    transaction.commit();
    return true;
}

bool deletePcRace(Cursor &pc)
{
    if (pc.currentRow() < 0)
        return false;
    // A race being added has no ID yet: dropping it deletes nothing stored.
    if (pc.state() != Cursor::State::Insert && pc.id() <= InitialData::LastPresetRaceId) {
        messages().showMessage(LangString(OnlyOwnRacesDeleted));
        return false;
    }
    return pc.remove();
}

bool deleteVelmarRace(Cursor &velmar)
{
    if (velmar.currentRow() < 0)
        return false;
    return velmar.remove();
}

std::optional<QVector<WireRace>> racesToSend(Cursor &velmar)
{
    if (!saved(velmar))
        return std::nullopt;
    const int count = velmar.recordCount();
    if (count == 0) {
        messages().showMessage(LangString(NoRacesToSend));
        return std::nullopt;
    }
    if (count > MostSent) {
        messages().showMessage(LangString(RacesOverMaximum));
        return std::nullopt;
    }
    QVector<WireRace> races;
    {
        FrozenControls frozen(velmar);
        for (velmar.first(); !velmar.eof(); velmar.next()) {
            const QString badge = velmar.text(BadgeField);
            const QString name = velmar.text(NameField);
            if (!WireText::fits(badge.left(BadgeLength)) || !WireText::fits(name.left(NameLength))) {
                messages().showMessage(LangString(NameBeyondTheLine).arg(name));
                return std::nullopt; // the list stands on that race
            }
            // Only what goes out is compared: the device cannot tell apart
            // names that differ after their 12th character.
            const WireRace race{WireText::field(badge, BadgeLength), WireText::field(name, NameLength)};
            if (isDouble(race, badge, races)) {
                messages().showMessage(LangString(DoubleRaces));
                return std::nullopt; // the list stands on the second of the pair
            }
            races.append(race);
        }
        velmar.first();
    }
    return races;
}

bool sendList(Cursor &velmar, SerialLink &link)
{
    const std::optional<QVector<WireRace>> races = racesToSend(velmar);
    if (!races)
        return false;
    {
        BusyScope busy(LangString(SendingRaces));
        if (!link.BeginCommand(uint8_t(SendList)))
            return false;
        link.WriteByte(uint8_t(races->size()));
        for (const WireRace &race : *races) {
            link.Write(race.badge);
            link.Write(race.name);
        }
        link.WriteChecksum();
        if (!link.ReadAck() || !link.VerifyChecksum())
            return false;
    }
    messages().showMessage(LangString(DataSent));
    return true;
}

bool receiveList(Cursor &velmar, SerialLink &link)
{
    // What the user typed is kept should the new list not arrive.
    if (!settled(velmar))
        return false;
    {
        BusyScope busy(LangString(ReceivingRaces));
        if (!link.BeginCommand(uint8_t(ReceiveList)))
            return false;
        link.WriteChecksum();
        if (!link.ReadAck())
            return false;
        const std::optional<QVector<WireRace>> races = readRaces(link);
        if (!races)
            return false;

        FrozenControls frozen(velmar);
        Transaction transaction(velmar.database());
        if (!removeAll(velmar))
            return false;
        for (const WireRace &race : *races)
            if (!appendRace(velmar, {WireText::read(race.badge), QVariant(), WireText::read(race.name)}))
                return false;
        transaction.commit();
        velmar.first();
    }
    messages().showMessage(LangString(DataReceived));
    return true;
}

bool readBadge(Cursor &pc, SerialLink &link)
{
    // The club identity request first: is the device there at all?
    if (!link.BeginCommand(uint8_t(ClubIdentity)))
        return false;
    link.WriteChecksum();
    QByteArray clubId;
    if (!link.ReadAck())
        return false;
    link.Read(clubId, ClubIdLength); // a short read fails the checksum check
    if (!link.VerifyChecksum())
        return false;

    QByteArray badge;
    {
        ShownAntenna shown;
        link.Pause(PauseAfterWindow);
        if (!link.BeginCommand(uint8_t(ReadAtAntenna)))
            return false;
        link.Pause(PauseBeforeChecksum);
        link.WriteChecksum();
        if (!link.AwaitReading()) // "C" at the device ends it without a message
            return false;
        link.Read(badge, BadgeLength);
        if (!link.VerifyChecksum())
            return false;
        // Not posted: the race is saved when the user leaves it or closes the screen.
        if (!pc.edit())
            return false;
        pc.setValue(BadgeField, WireText::read(badge));
    }
    return true;
}

} // namespace BadgeExchange
