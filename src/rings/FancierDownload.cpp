/*
 * Fetches a fancier's record and ring list from the unit on the line and stores them in place of
 * the saved ones. download asks for consent and saves pending edits. It then picks the
 * ring-by-ring exchange or the list exchange by software type. Fields cuts the raw records into
 * Fancier and Ring values. replaceRings deletes the rings of the second ring cursor, appends the
 * received ones and posts the fancier inside one transaction. Then one of three messages reports
 * the outcome.
 */
#include "rings/FancierDownload.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "link/Communicatie.h"
#include "link/WireText.h"
#include "rings/FancierTransfer.h"

#include <QHash>

using namespace FancierTransfer;

namespace {
enum Text {
    DataReceived = 78,
    EraseQuestion = 147,
    ReadFromDA = 148,
    FancierDataReceiving = 149,
    RingsReceivedBySlave = 150,
    RingReceived = 151
};
constexpr int GolfStates = SoftwareType::GolfStates;
// The position goes out as a high byte and then a low byte: position 300 is sent as 0x01, 0x2C.
// 0x10000 is the first position that no longer fits.
constexpr int MaxPositions = 0x10000; // the position travels in 2 bytes

// The pieces of a record, one after the other.
class Fields {
public:
    // Hands out consecutive pieces of a record. at_ advances by the width asked even past the end,
    // so a short record yields empty or shortened pieces, not an error, and byte() yields '\0'
    // there.
    explicit Fields(const QByteArray &record) : record_(record) {}
    QByteArray bytes(int width)
    {
        const QByteArray b = record_.mid(at_, width);
        at_ += width;
        return b;
    }
    QString text(int width) { return WireText::read(bytes(width)); }
    void skip(int width) { at_ += width; }
    char byte()
    {
        const QByteArray b = bytes(1);
        return b.isEmpty() ? '\0' : b.at(0);
    }

private:
    QByteArray record_;
    int at_ = 0;
};

// One whole reply record and its checksum; a record that came short is
// reported by the checksum check.
bool readRecord(SerialLink &link, QByteArray &record, int length)
{
    // The read comes first and the checksum is verified even after a short read, so the link
    // reports the broken reply. Testing complete first in the && would skip that report.
    const bool complete = link.Read(record, length);
    return link.VerifyChecksum() && complete;
}

// Sends a command byte that takes no arguments, and its checksum. It fails only when the command
// cannot be begun; the reply is left to the caller.
bool simpleCommand(SerialLink &link, char command)
{
    if (!link.BeginCommand(uint8_t(command)))
        return false;
    link.WriteChecksum();
    return true;
}

// The 4 club-number bytes only prove that the unit answers; they are thrown away.
bool presenceCheck(SerialLink &link)
{
    QByteArray clubNumber;
    return simpleCommand(link, FancierDownload::PresenceCheck) && link.ReadAck()
        && readRecord(link, clubNumber, 4);
}

void showRingProgress(const Cursor &fancier, int sequenceNumber, const QString &dbRing, int total)
{
    messages().showBusy(busyText(ringStep(sequenceNumber, dbRing, RingReceived), fancier));
    // A total of 0 means the count is not known (ring by ring), so only the busy text is shown.
    if (total > 0)
        messages().showBusyProgress(sequenceNumber, total);
}

struct Received {
    FancierDownload::Fancier fancier;
    std::vector<FancierDownload::Ring> rings;
};

// Ring by ring: presence, the fancier record, the start of the ring read,
// then one ring a request until the end-of-list status.
bool receiveRingByRing(SerialLink &link, const Cursor &fancier, int type, Received &got)
{
    using namespace FancierDownload;
    const QString receiving = busyText(LangString(FancierDataReceiving), fancier);
    messages().showBusy(receiving);
    if (!presenceCheck(link))
        return false;
    messages().showBusy(receiving);
    link.Pause(PauseBeforeCommand);
    QByteArray record;
    if (!simpleCommand(link, FancierRecord) || !link.AwaitReply() || !readRecord(link, record, 100))
        return false;
    got.fancier = fancierFromRecord(record, type);

    messages().showBusy(busyText(LangString(RingsReceivedBySlave), fancier));
    link.Pause(PauseBeforeCommand);
    if (!simpleCommand(link, StartRingRead) || !link.AwaitReply() || !link.VerifyChecksum())
        return false;
    // 8 chip characters, 14 or 13 ring-number bytes and a sex byte: 8+14+1 = 23 on GolfStates,
    // 8+13+1 = 22 otherwise. This matches ringFromRecord.
    const int ringLength = type == GolfStates ? 23 : 22;
    // Cleared first so that the flag tested after a failed AwaitReply belongs to this list, not to
    // an earlier exchange.
    link.endOfData = false;
    for (int p = 0; p < MaxPositions; ++p) {
        link.Pause(PauseBeforeCommand);
        if (!link.BeginCommand(uint8_t(OneRing)))
            return false;
        link.WriteByte(uint8_t(p >> 8));
        link.WriteByte(uint8_t(p & 0xFF));
        link.WriteChecksum();
        if (!link.AwaitReply())
            return link.endOfData; // the end-of-list status: all rings are here
        if (!readRecord(link, record, ringLength))
            return false;
        got.rings.push_back(ringFromRecord(record, type));
        showRingProgress(fancier, p + 1, got.rings.back().dbRing, 0);
    }
    return false; // no end of the list within the positions the protocol has
}

bool receiveLists(SerialLink &link, const Cursor &fancier, int type, Received &got)
{
    using namespace FancierDownload;
    messages().showBusy(busyText(LangString(FancierDataReceiving), fancier));
    QByteArray record;
    if (!simpleCommand(link, FancierListRecord) || !link.ReadAck() || !readRecord(link, record, 102))
        return false;
    got.fancier = fancierFromListRecord(record);
    messages().showBusy(busyText(LangString(RingsReceivedBySlave), fancier));

    link.Pause(PauseBeforeCommand);
    if (!simpleCommand(link, RingList) || !link.ReadAck())
        return false;
    // The entry count comes high byte first: 0x01 then 0x05 gives 261 entries. The low byte is not
    // read once the high byte failed.
    const int high = link.ReadByte();
    const int low = high < 0 ? -1 : link.ReadByte();
    if (low < 0)
        return false; // Escape during the wait
    const int count = (high << 8) | low;
    const bool international = SoftwareType::usesInternationalRings(type);
    // ringFromEntry reads 30 bytes of an international entry and 19 of a national one.
    const int entryLength = international ? 31 : 20;
    for (int i = 0; i < count; ++i) {
        // A short entry means the rest will not come either: stop waiting.
        if (!link.Read(record, entryLength)) {
            link.VerifyChecksum(); // reports the broken list
            return false;
        }
        got.rings.push_back(ringFromEntry(record, international));
        showRingProgress(fancier, i + 1, got.rings.back().dbRing, count);
    }
    // One checksum covers the whole list and is checked after the last entry; with a count of 0,
    // right after the count bytes.
    return link.VerifyChecksum();
}

// The fields after the licence.
void readNameAndAddress(Fields &f, FancierDownload::Fancier &r, const FancierWidths &w)
{
    // The order is fixed by the record, and both coordinates take the same width, x before y.
    r.naam = f.text(w.naam);
    r.adres = f.text(w.adres);
    r.postcode = f.text(w.postcode);
    r.gemeente = f.text(w.gemeente);
    r.coordx = f.text(w.coordinate);
    r.coordy = f.text(w.coordinate);
}

bool putFancier(Cursor &fancier, const FancierDownload::Fancier &f)
{
    // An edit already open is reused. A refused edit or post answers false, which replaceRings
    // turns into an abort of the whole transaction.
    if (!fancier.isEditing() && !fancier.edit())
        return false;
    fancier.setValue(QStringLiteral("Licentie"), f.licentie);
    fancier.setValue(QStringLiteral("Naam"), f.naam);
    fancier.setValue(QStringLiteral("Adres"), f.adres);
    fancier.setValue(QStringLiteral("Postcode"), f.postcode);
    fancier.setValue(QStringLiteral("Gemeente"), f.gemeente);
    fancier.setValue(QStringLiteral("Coordx"), f.coordx);
    fancier.setValue(QStringLiteral("Coordy"), f.coordy);
    return fancier.post();
}
} // namespace

namespace FancierDownload {

QString unchangedText()
{
    // Shown by download when nothing was received.
    return LangString(1063);
}

QString notStoredText()
{
    // Shown by download when the unit's data arrived but was not stored.
    return LangString(1402);
}

Fancier fancierFromRecord(const QByteArray &record, int type)
{
    Fields f(record);
    Fancier r;
    // GolfStates keeps 8 characters as they are. Otherwise "123456" and "78" become "123456/78".
    // The name follows at byte 8 either way.
    if (type == GolfStates) {
        r.licentie = f.text(8);
    } else {
        const QString base = f.text(6);
        r.licentie = base + QLatin1Char('/') + f.text(2);
    }
    readNameAndAddress(f, r, RingByRingFancier);
    return r;
}

Ring ringFromRecord(const QByteArray &record, int type)
{
    Fields f(record);
    Ring r;
    r.elRing = f.text(8);
    if (type == GolfStates) {
        // Removing the 3rd of the 14 bytes leaves 13 characters, as many as the other types send.
        QByteArray number = f.bytes(14);
        number.remove(2, 1); // the 14 bytes without the 3rd
        r.dbRing = WireText::read(number);
    } else {
        r.dbRing = f.text(13);
    }
    r.hen = isHen(f.byte());
    return r;
}

Fancier fancierFromListRecord(const QByteArray &record)
{
    Fields f(record);
    Fancier r;
    // The unit hands back the licence as it was sent: the digits alone, or
    // (type 6) as entered, which may hold its "/" already.
    const QString licence = f.text(ListFancier.licence);
    // "12345678" becomes "1234/5678"; a licence holding "/" already is kept whole.
    r.licentie = licence.contains(QLatin1Char('/')) ? licence : licence.left(4) + QLatin1Char('/') + licence.mid(4);
    readNameAndAddress(f, r, ListFancier);
    return r;
}

Ring ringFromEntry(const QByteArray &entry, bool international)
{
    Fields f(entry);
    Ring r;
    // The parts are joined by '-': "AA", "24" and "1234567" give "AA-24-1234567". International
    // entries skip one byte after the first part and carry a 16-character last part and a colour.
    const QString a = f.text(2);
    if (international) {
        f.skip(1);
        const QString b = f.text(2);
        const QString c = f.text(16);
        r.dbRing = a + QLatin1Char('-') + b + QLatin1Char('-') + c;
        r.hen = isHen(f.byte());
        r.color = f.text(4);
    } else {
        const QString b = f.text(2);
        f.skip(3);
        const QString c = f.text(7);
        r.dbRing = a + QLatin1Char('-') + b + QLatin1Char('-') + c;
        r.hen = isHen(f.byte());
    }
    // The last 4 bytes of each entry hold the chip.
    r.elRing = chipText(f.bytes(4));
    return r;
}

bool replaceRings(const std::vector<Ring> &rings, int type, const Fancier *fancier)
{
    Cursor &target = secondRings(type);
    // The cursor is opened only for the replacement and closed afterwards only if it was closed
    // before.
    const bool wasOpen = target.isOpen();
    if (!wasOpen)
        target.open();
    const bool withColor = SoftwareType::usesInternationalRings(type);
    // The kept colours are looked up by ring number in the old list; a ring that was not in it
    // gets "----".
    const bool keepColor = withColor && ringByRing(type); // type 5: the records carry no colour
    bool replaced = false;
    try {
        target.refresh();
        if (target.readFailed()) // only a whole old list may be replaced
            throw SilentAbort();
        QHash<QString, QString> oldColor;
        {
            // Deletes, appends and the fancier's post are committed together. Any throw skips the
            // commit, so no partial list is committed.
            Transaction transaction(target.database());
            target.first();
            // Rows are deleted from the first one until the cursor is empty. A refused delete
            // aborts rather than looping on the same row.
            while (!target.isEmpty()) {
                if (keepColor)
                    oldColor.insert(target.text(QStringLiteral("DBRing")), target.text(QStringLiteral("Color")));
                if (!target.remove())
                    throw SilentAbort();
            }
            for (const Ring &r : rings) {
                if (!target.append())
                    throw SilentAbort();
                // Every received ring is tied to the id of the current TSpeler record.
                target.setValue(QStringLiteral("SpelerID"), D1->TSpeler->id());
                target.setValue(QStringLiteral("DBRing"), r.dbRing);
                target.setValue(QStringLiteral("ELRing"), r.elRing);
                target.setValue(QStringLiteral("Geslacht"), r.hen);
                if (withColor)
                    target.setValue(QStringLiteral("Color"), keepColor ? oldColor.value(r.dbRing, QStringLiteral("----")) : r.color);
                if (!target.post())
                    throw SilentAbort();
            }
            // Nothing read from the unit waits in an edit buffer.
            if (fancier && !putFancier(*D1->TSpeler, *fancier))
                throw SilentAbort();
            transaction.commit();
        }
        replaced = true;
    } catch (const StoreError &e) {
        messages().showError(e.text());
    } catch (const SilentAbort &) {
    }
    // After an abort an appended ring may still sit in its edit buffer; it is dropped before the
    // cursor may be closed.
    if (target.isEditing())
        target.cancel();
    if (!wasOpen && target.isOpen())
        target.close();
    // The list on screen is refreshed and set on its first ring after every attempt, whether or
    // not it succeeded.
    Cursor &shown = FancierTransfer::rings(type);
    shown.refresh();
    shown.first();
    return replaced;
}

bool download(SerialLink &link)
{
    Cursor &fancier = *D1->TSpeler;
    // A fancier still being inserted is saved first; if that save is refused, nothing is asked or
    // sent.
    if (fancier.state() == Cursor::State::Insert && !fancier.post())
        return false;
    // Only Yes goes on; any other answer ends here without a message.
    if (messages().question(LangString(EraseQuestion), LangString(ReadFromDA), Buttons::YesNo, Answer::No)
        != Answer::Yes)
        return false;
    const int type = D1->softwareType();
    Cursor &rings = FancierTransfer::rings(type);
    bool received = false;
    bool done = false;
    // A pending ring edit is saved, as every download replaces the list as saved.
    if (!rings.isEditing() || rings.post()) {
        Received got;
        // The software type chooses the exchange: ring by ring with positions, or the fancier
        // record followed by a counted list.
        received = ringByRing(type) ? receiveRingByRing(link, fancier, type, got)
                                    : receiveLists(link, fancier, type, got);
        // The busy text is hidden before storing, whatever the exchange gave.
        messages().hideBusy();
        done = received && replaceRings(got.rings, type, &got.fancier);
    }
    // Three outcomes: stored; received but not stored; or nothing received, which includes a
    // refused ring post.
    if (done)
        messages().showMessage(LangString(DataReceived));
    else
        messages().showMessage(received ? notStoredText() : unchangedText());
    // Runs after every download that got past the question, whether it succeeded or not.
    D1->CollectLinkedElRings();
    return done;
}

} // namespace FancierDownload
