/*
 * Checks the race table and sends it to the device as one checksummed command. SendRaceList posts
 * a pending edit, requires exactly RaceList::RaceCount rows, copies them into a list sorted by ID,
 * and refuses any in-use name that WireText::fits rejects, all before a byte goes out. sendEntries
 * then writes the list under a busy window that is hidden whether the send succeeds or fails.
 */
#include "races/RaceListTransfer.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "link/Communicatie.h"
#include "link/WireText.h"

#include <algorithm>
#include <vector>

namespace {
enum Text { NumberOfRacesWrong = 152, SendRaces = 173, NameBeyondTheLine = 1302 };

struct Race {
    int id;
    bool inUse;
    QString name;
};

// The races by ID, read with the display frozen; the cursor ends on the first race.
std::vector<Race> collectRaces(Cursor &races)
{
    std::vector<Race> list;
    races.disableControls();
    for (races.first(); !races.eof(); races.next())
        list.push_back({races.id(), races.boolean(QStringLiteral("InGebruik")), races.text(QStringLiteral("Naam"))});
    races.first();
    races.enableControls();
    // Sorted after reading, so the wire order follows ID whatever order the cursor walked the rows
    // in.
    std::sort(list.begin(), list.end(), [](const Race &a, const Race &b) { return a.id < b.id; });
    return list;
}

bool sendEntries(const std::vector<Race> &list, SerialLink &link)
{
    if (!link.BeginCommand(uint8_t(RaceList::Command)))
        return false;
    link.Pause(RaceList::PauseAfterCommand);
    for (const Race &race : list) {
        link.Pause(RaceList::PauseBeforeFlag);
        link.WriteByte(race.inUse ? 1 : 0);
        // A race not in use is the flag byte alone, with no pause and no name after it.
        if (!race.inUse)
            continue;
        link.Pause(RaceList::PauseBeforeName);
        link.Write(WireText::field(race.name.left(RaceList::NameLength), RaceList::NameWidth));
    }
    link.WriteChecksum();
    // The checksum is verified only after the device has acknowledged; a failed acknowledgement
    // skips it.
    return link.ReadAck() && link.VerifyChecksum();
}
} // namespace

bool SendRaceList(Cursor &races, SerialLink &link)
{
    if (races.isEditing() && !races.post())
        return false;
    if (races.recordCount() != RaceList::RaceCount) {
        messages().showMessage(LangString(NumberOfRacesWrong));
        return false;
    }
    const std::vector<Race> list = collectRaces(races);
    for (const Race &race : list)
        if (race.inUse && !WireText::fits(race.name.left(RaceList::NameLength))) {
            messages().showMessage(LangString(NameBeyondTheLine).arg(race.name));
            return false;
        }
    messages().showBusy(LangString(SendRaces));
    if (!sendEntries(list, link)) {
        messages().hideBusy();
        return false;
    }
    link.Pause(RaceList::PauseAfterList);
    messages().hideBusy();
    return true;
}

bool SendRaceList() { return SendRaceList(*D1->TVluchten, serialLink()); }
