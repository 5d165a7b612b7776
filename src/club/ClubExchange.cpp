#include "club/ClubExchange.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Cursor.h"
#include "data/RecordRules.h"
#include "data/Tables.h"
#include "link/Communicatie.h"
#include "link/WireText.h"

#include <cstring>

namespace {
const QString ClubIDField = QStringLiteral("ClubID");
const QString PincodeField = QStringLiteral("Pincode");
// A club number the device is never sent.
const QString NoClubNumber = QStringLiteral("9999");

enum Text { ClubIdNotCorrect = 75, PincodeNotCorrect = 76, DataSent = 77, DataReceived = 78, NotTaken = 1303 };

// One command with a text field as its data, answered by a bare acknowledgement.
bool sendField(SerialLink &link, char command, const QString &text)
{
    if (!link.BeginCommand(uint8_t(command)))
        return false;
    link.Write(text.toLatin1()); // one byte a character; refusal() let none beyond Latin-1 through
    link.WriteChecksum();
    link.endOfData = false;
    if (link.ReadAck())
        return link.VerifyChecksum();
    if (link.endOfData) // a refusal the link shows nothing for
        messages().showMessage(LangString(NotTaken));
    return false;
}

bool clubNumberUsedElsewhere(const Cursor &club, Cursor &others)
{
    const QString number = club.text(ClubIDField);
    const int id = club.id();
    others.refresh();
    FrozenControls frozen(others); // just read: no record is read again
    for (others.first(); !others.eof(); others.next())
        if (others.text(ClubIDField) == number && others.id() != id)
            return true;
    return false;
}
} // namespace

namespace ClubExchange {

int refusal(const Cursor &club, Cursor &others)
{
    const QString number = club.text(ClubIDField);
    if (clubNumberUsedElsewhere(club, others) || number.size() != ClubNumberLength || number == NoClubNumber
        || !WireText::fits(number))
        return ClubIdNotCorrect;
    const QString pin = club.text(PincodeField);
    if (pin.size() != PincodeLength || pin == RecordRules::DefaultPincode /* never changed */ || !WireText::fits(pin))
        return PincodeNotCorrect;
    return 0;
}

bool sendClubData(Cursor &club, Cursor &others, SerialLink &link)
{
    if (club.isEditing() && !club.post())
        return false;
    if (const int text = refusal(club, others)) {
        messages().showMessage(LangString(text));
        return false;
    }
    // A club number already sent stays in the device when the PIN code then fails.
    if (!sendField(link, ClubNumberToDevice, club.text(ClubIDField)))
        return false;
    link.Pause(PauseBetweenExchanges);
    if (!sendField(link, PincodeToDevice, club.text(PincodeField)))
        return false;
    messages().showMessage(LangString(DataSent));
    return true;
}

bool readClubNumber(Cursor &club, SerialLink &link)
{
    if (!link.BeginCommand(uint8_t(ClubNumberFromDevice)))
        return false;
    link.WriteChecksum();
    if (!link.ReadAck())
        return false;
    char buffer[ClubNumberLength + 1] = {};
    link.Read(buffer, ClubNumberLength); // a short read fails the checksum check
    if (!link.VerifyChecksum())
        return false;
    // The field's bytes, padded with zero bytes.
    const QString number = QString::fromLatin1(buffer, qsizetype(strnlen(buffer, ClubNumberLength)));
    if (!club.edit())
        return false;
    club.setValue(ClubIDField, number);
    messages().showMessage(LangString(DataReceived));
    return true;
}

bool takeCountry(Cursor &club, const Cursor &countries)
{
    if (countries.currentRow() < 0 || !club.edit())
        return false;
    club.setValue(QStringLiteral("LandID"), double(countries.id()));
    return true;
}

QString countryUser(Database &db, int landId, const QString &name)
{
    const struct {
        const TableDef &table;
        QString field;
        int refusal; // the text that names this kind of user
    } users[] = {{Tables::maatschappij(), QStringLiteral("Naam1"), 1023}, {Tables::speler(), QStringLiteral("Naam"), 1024}};
    for (const auto &u : users) {
        QSqlQuery q = db.prepare(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"LandID\" = ? LIMIT 1")
                                     .arg(u.field, u.table.name));
        q.addBindValue(double(landId));
        db.exec(q);
        if (q.next())
            return LangString(u.refusal).arg(name, q.value(0).toString());
    }
    return QString();
}

bool deleteCountry(Cursor &countries)
{
    if (countries.state() == Cursor::State::Insert) {
        countries.cancel(); // a country being typed in is simply dropped
        return true;
    }
    if (countries.currentRow() < 0)
        return false;
    const QString name = countries.text(QStringLiteral("Land"));
    const QString refusal = countryUser(countries.database(), countries.id(), name);
    if (!refusal.isEmpty()) {
        messages().showMessage(refusal);
        return false;
    }
    if (messages().question(LangString(1025).arg(name), applicationTitle(), Buttons::YesNo, Answer::No)
        != Answer::Yes)
        return false;
    return countries.remove();
}

bool makeDefaultClub(Cursor &settings, const Cursor &club)
{
    if (club.currentRow() < 0 || club.state() == Cursor::State::Insert || !settings.edit())
        return false;
    settings.setValue(QStringLiteral("HuidigLokaal"), double(club.id()));
    return settings.post();
}

bool returnToDefaultClub(const Cursor &settings, Cursor &club)
{
    return club.locate(QStringLiteral("ID"), settings.value(QStringLiteral("HuidigLokaal")));
}

bool deleteClub(Cursor &club)
{
    if (club.currentRow() < 0)
        return false;
    // The question names the club, and No is what Enter answers.
    const QString which = (club.text(QStringLiteral("ClubID")) + QLatin1Char(' ') + club.text(QStringLiteral("Naam1"))).trimmed();
    if (messages().question(LangString(62) + QLatin1Char('\n') + which, LangString(63), Buttons::YesNo, Answer::No)
        != Answer::Yes)
        return false;
    return club.remove();
}

} // namespace ClubExchange
