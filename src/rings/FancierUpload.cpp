#include "rings/FancierUpload.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "link/Communicatie.h"
#include "link/WireText.h"
#include "races/RaceListTransfer.h"
#include "rings/FancierTransfer.h"
#include "rings/Licence.h"

using namespace FancierTransfer;

namespace {
enum Text {
    DataSent = 77,
    LicenceNotCorrect = 142,
    SendingFancierData = 143,
    RingSent = 145,
    RingsSentToSlave = 146,
    RingAlreadyExists = 199,
    RingNotCorrect = 200,
    NotSentCompletely = 1300,
    RingOnRow = 1203
};
// The ring number field of the ring-by-ring record: a longer number (type 5
// keeps up to 22 characters) would arrive cut.
constexpr int RingNumberWidth = 13;
const QString DBRing = QStringLiteral("DBRing");
const QString ELRing = QStringLiteral("ELRing");
constexpr int GolfStates = SoftwareType::GolfStates;

bool isDigitAt(const QString &s, int position) // positions count from 1
{
    const QChar c = s.at(position - 1);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isDashAt(const QString &s, int position) { return s.at(position - 1) == QLatin1Char('-'); }
bool digitsFrom7To13(const QString &s)
{
    for (int p = 7; p <= 13; ++p)
        if (!isDigitAt(s, p))
            return false;
    return true;
}

QString onlyDigits(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

QString field(const Cursor &c, const char *name) { return c.text(QLatin1String(name)); }

bool sentHen(const Cursor &rings) { return rings.boolean(QStringLiteral("Geslacht")); }

// One command with its data, answered at once (list family) or awaited (ring by ring).
bool exchange(SerialLink &link, char command, const QByteArray &data, bool awaited)
{
    if (!link.BeginCommand(uint8_t(command)))
        return false;
    link.Write(data);
    link.WriteChecksum();
    return (awaited ? link.AwaitReply() : link.ReadAck()) && link.VerifyChecksum();
}

bool presenceCheck(SerialLink &link)
{
    if (!link.BeginCommand(uint8_t(FancierUpload::PresenceCheck)))
        return false;
    link.WriteChecksum();
    QByteArray clubNumber;
    return link.ReadAck() && link.Read(clubNumber, FancierUpload::ClubNumberLength) && link.VerifyChecksum();
}

void showRingProgress(const Cursor &fancier, const Cursor &rings, int done, int total)
{
    messages().showBusy(busyText(ringStep(rings.integer(QStringLiteral("CVolgnr")), rings.text(DBRing), RingSent), fancier));
    messages().showBusyProgress(done, total);
}

// Ring by ring: presence, fancier record, one command per ring, end.
bool sendRingByRing(SerialLink &link, const Cursor &fancier, Cursor &rings, int type)
{
    using namespace FancierUpload;
    if (!presenceCheck(link))
        return false;
    link.Pause(PauseBeforeRing);
    messages().showBusy(busyText(LangString(SendingFancierData), fancier));
    if (!exchange(link, FancierRecord, fancierRecord(fancier, type), true))
        return false;
    const int total = rings.recordCount();
    int position = 0;
    FrozenControls frozen(rings); // what is sent is the list checked before
    for (rings.first(); !rings.eof(); rings.next(), ++position) {
        showRingProgress(fancier, rings, position, total);
        link.Pause(PauseBeforeRing);
        const QByteArray data = QByteArray{1, char(position >> 8)} + char(position & 0xFF) + ringRecord(rings, type);
        if (!exchange(link, OneRing, data, true))
            return false;
    }
    messages().showBusy(busyText(LangString(RingsSentToSlave), fancier));
    messages().showBusyProgress(total, total);
    link.Pause(PauseBeforeRing);
    return exchange(link, EndOfTransfer, {}, true);
}

// The list transfer's fancier step; the busy window stays up on success.
bool sendFancierList(SerialLink &link, const Cursor &fancier, int type)
{
    using namespace FancierUpload;
    messages().showBusy(busyText(LangString(SendingFancierData), fancier));
    if (!exchange(link, FancierListRecord, fancierListRecord(fancier, type), false))
        return false;
    link.Pause(PauseAfterFancierList);
    return true;
}

bool sendRingList(SerialLink &link, const Cursor &fancier, Cursor &rings, int type)
{
    using namespace FancierUpload;
    rings.first();
    const int count = rings.recordCount();
    if (!link.BeginCommand(uint8_t(RingList)))
        return false;
    link.Pause(PauseBeforeRingCount);
    link.WriteByte(uint8_t(count >> 8));
    link.WriteByte(uint8_t(count & 0xFF));
    int done = 0;
    FrozenControls frozen(rings); // what is sent is the list checked before
    for (rings.first(); !rings.eof(); rings.next(), ++done) {
        showRingProgress(fancier, rings, done, count);
        link.Write(ringEntry(rings, type));
    }
    messages().showBusyProgress(count, count);
    link.Write(nextTrailer());
    link.WriteChecksum();
    return link.ReadAck() && link.VerifyChecksum();
}

bool postPending(Cursor &c) { return !c.isEditing() || c.post(); }

// The fields after the licence.
QByteArray nameAndAddress(const Cursor &f, const FancierWidths &w)
{
    return WireText::field(field(f, "Naam"), w.naam) + WireText::field(field(f, "Adres"), w.adres)
        + WireText::field(field(f, "Postcode"), w.postcode) + WireText::field(field(f, "Gemeente"), w.gemeente)
        + WireText::field(field(f, "Coordx"), w.coordinate) + WireText::field(field(f, "Coordy"), w.coordinate);
}

} // namespace

namespace FancierUpload {

bool ringNumberForm(const QString &r, int type)
{
    if (SoftwareType::usesInternationalRings(type))
        return r.size() >= 8 && isDashAt(r, 3) && isDashAt(r, 6) && isDigitAt(r, 4) && isDigitAt(r, 5);
    if (r.size() < 13)
        return false;
    if (type == GolfStates) // the first three characters are free
        return isDashAt(r, 6) && isDigitAt(r, 4) && isDigitAt(r, 5) && digitsFrom7To13(r);
    return isDashAt(r, 3) && isDashAt(r, 6) && isDigitAt(r, 4) && isDigitAt(r, 5) && digitsFrom7To13(r);
}

QString ringRefusal(Cursor &rings, Cursor &second, int type)
{
    // Type 5 shows chip rings of any length in its international list.
    const bool chipLengthChecked = !(SoftwareType::usesInternationalRings(type) && type == SoftwareType::Taiwan);
    second.refresh();
    // Every ring against every other: no record is read again at each step.
    FrozenControls frozenRings(rings), frozenSecond(second);
    for (rings.first(); !rings.eof(); rings.next()) {
        const QString dbRing = rings.text(DBRing);
        const int id = rings.id();
        for (second.first(); !second.eof(); second.next())
            if (second.id() != id && second.text(DBRing) == dbRing)
                return LangString(RingAlreadyExists) + QStringLiteral(" - ") + dbRing;
        const QString elRing = rings.text(ELRing);
        // The refusal names the row, the ring number and the chip, whichever is wrong.
        if ((chipLengthChecked && elRing.size() < 8) || !ringNumberForm(dbRing, type)
            || (ringByRing(type) && dbRing.size() > RingNumberWidth))
            return LangString(RingNotCorrect) + QStringLiteral(" - ")
                + LangString(RingOnRow).arg(rings.currentRow() + 1).arg(dbRing, elRing);
    }
    return QString();
}

QString sendableLicence(const Cursor &fancier, int type)
{
    const QString licence = field(fancier, "Licentie");
    if (ringByRing(type)) {
        if (type == GolfStates)
            return licence.size() == 8 ? licence : QString();
        if (!duplicateLicenceTest(licence, fancier.id()) || !licenceCheck(licence))
            return QString();
        return QString(licence).remove(QLatin1Char('/'));
    }
    const QString sent = type == SoftwareType::Hongarian ? licence : onlyDigits(licence);
    return sent.size() == 8 ? sent : QString();
}

QByteArray fancierRecord(const Cursor &f, int type)
{
    const QString licence = type == GolfStates ? field(f, "Licentie") : QString(field(f, "Licentie")).remove(QLatin1Char('/'));
    return WireText::field(licence, RingByRingFancier.licence) + nameAndAddress(f, RingByRingFancier);
}

QByteArray ringRecord(const Cursor &rings, int type)
{
    const QString dbRing = rings.text(DBRing);
    // Type 4 sends the ring number as its first 3 characters, "-", the rest.
    const QByteArray number = type == GolfStates
        ? WireText::field(dbRing.left(3) + QLatin1Char('-') + dbRing.mid(3, 10), 14)
        : WireText::field(dbRing, RingNumberWidth);
    return WireText::field(rings.text(ELRing), 8) + number + sexByte(sentHen(rings));
}

QByteArray fancierListRecord(const Cursor &f, int type)
{
    return WireText::field(sendableLicence(f, type), ListFancier.licence) + nameAndAddress(f, ListFancier);
}

QByteArray ringEntry(const Cursor &rings, int type)
{
    const QString r = rings.text(DBRing);
    const QString elRing = rings.text(ELRing);
    const char sex = sexByte(sentHen(rings));
    if (!SoftwareType::usesInternationalRings(type))
        return WireText::field(r.mid(0, 2), 2) + WireText::field(r.mid(3, 2), 2) + QByteArrayLiteral("000")
            + WireText::field(r.mid(6, 7), 7) + sex + chipBytes(elRing) + '\0';
    const QByteArray chip = elRing.size() == 8 ? chipBytes(elRing) : QByteArray(4, char(0xFF));
    return WireText::field(r.mid(0, 2), 2) + '\0' + WireText::field(r.mid(3, 2), 2) + WireText::field(r.mid(6, 16), 16)
        + sex + WireText::field(rings.text(QStringLiteral("Color")), 4) + chip + '\0';
}

bool upload(SerialLink &link)
{
    const int type = D1->softwareType();
    Cursor &fancier = *D1->TSpeler;
    Cursor &rings = FancierTransfer::rings(type);
    Cursor &second = secondRings(type);
    // What is sent is what is saved: a refused save stops here.
    if (!postPending(fancier) || !postPending(rings))
        return false;
    rings.setIndexName(QStringLiteral("OpRingSort"));
    // A list that failed to read would send only part of the rings as if
    // it were all of them: it is read again, and a second failure stops the
    // upload with the store's error before any byte is sent.
    if (rings.readFailed())
        rings.refresh();
    if (rings.readFailed())
        return false;
    const bool secondWasOpen = second.isOpen();
    if (!secondWasOpen)
        second.open();
    const QString refusal = ringRefusal(rings, second, type);
    if (!secondWasOpen)
        second.close();
    if (!refusal.isEmpty()) {
        messages().showMessage(refusal);
        return false;
    }

    // Checked before anything is sent, in both families: a refused
    // licence leaves the device as it was, race list included.
    if (sendableLicence(fancier, type).isEmpty()) {
        messages().showMessage(LangString(LicenceNotCorrect));
        return false;
    }
    link.endOfData = false;
    const bool sent = ringByRing(type)
        ? sendRingByRing(link, fancier, rings, type)
        : SendRaceList(*D1->TVluchten, link) && sendFancierList(link, fancier, type)
            && sendRingList(link, fancier, rings, type);
    messages().hideBusy();
    rings.first();
    if (sent)
        messages().showMessage(LangString(DataSent));
    else if (link.endOfData) // the unit refused a record without a fault of the line
        messages().showMessage(LangString(NotSentCompletely));
    return sent;
}

} // namespace FancierUpload
