#include "data/Data1.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/InitialData.h"
#include "data/RecordRules.h"
#include "data/SoftwareType.h"
#include "data/Tables.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

TD1 *D1 = nullptr;

namespace {
const QString DatabaseName = QStringLiteral("loftmate.sqlite");
const QString SortKeyField = QStringLiteral("ringsort");
const QString SortIndex = QStringLiteral("OpRingSort");
// Shown while the sort keys of the ring table are filled.
constexpr int SortingRings = 1001;
// A database server that cannot be used at start.
constexpr int ServerUnreachable = 1604, ServerRefusesLogin = 1605, ServerLacksDatabase = 1606,
              ServerOffersTables = 1607, ServerHasNoTables = 1608;

void fillSortKey(Cursor &c)
{
    FrozenControls frozen(c);
    c.setValue(QStringLiteral("ringsort"), RecordRules::ringSortKey(c.text(QStringLiteral("DBRing"))));
}
} // namespace

QString dataDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("LOFTMATE_DATA");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Loftmate");
}

QString storeOpenFailure(const Database &db)
{
    const QString store = db.location().displayText();
    switch (db.failure()) {
    case Database::Failure::Unreachable: return LangString(ServerUnreachable).arg(store, db.errorText());
    case Database::Failure::LoginRefused: return LangString(ServerRefusesLogin).arg(store, db.errorText());
    case Database::Failure::NoSuchDatabase: return LangString(ServerLacksDatabase).arg(store, db.location().database());
    default: return LangString(1079).arg(store, db.errorText());
    }
}

TD1::TD1(QObject *parent) : QObject(parent) {}

TD1::~TD1()
{
    if (D1 == this)
        D1 = nullptr;
    // The cursors and models go before the database they read.
    qDeleteAll(findChildren<CursorModel *>(Qt::FindDirectChildrenOnly));
    qDeleteAll(findChildren<Cursor *>(Qt::FindDirectChildrenOnly));
}

QString TD1::databaseFile() const
{
    return location_.isServer() ? QString() : location_.file();
}
QString TD1::databaseFileIn(const QString &folder) { return QDir(folder).filePath(DatabaseName); }

QString TD1::markerFile(const QString &folder, bool international)
{
    return QDir(folder).filePath(international ? QStringLiteral("loftmatei.tmp") : QStringLiteral("loftmate.tmp"));
}

TD1::OpenResult TD1::fail(QString why)
{
    // A lock outlasted the wait: say whose it is, not only the engine's word.
    if (why.contains(QLatin1String("database is locked")))
        why = LangString(1080) + QLatin1Char('\n') + why;
    error_ = LangString(1079).arg(location_.displayText(), why);
    messages().showMessage(error_);
    return OpenResult::Failed;
}

TD1::OpenResult TD1::open(const QString &folder)
{
    folder_ = folder.isEmpty() ? dataDirectory() : folder;
    QString why;
    const auto location = configuredLocation(folder_, &why);
    if (!location) {
        error_ = why;
        messages().showMessage(error_);
        return OpenResult::Failed;
    }
    location_ = *location;
    const OpenResult connected = location_.isServer() ? connectServer() : openFile();
    if (connected != OpenResult::Ready)
        return connected;
    try {
        if (createdFresh_)
            InitialData::create(*db_);
        else
            requireTables();
        createCursors();
        attachRules();
        for (Cursor *c : {TSettings, TMaatschappij, TMaatschappij2, TSpeler, TSpelerKopie, TSpeler2, TLanden,
                          TVluchten, TVlucht1, TVlucht2, TLogboek})
            c->open();
        if (TSettings->isEmpty())
            return fail(LangString(1188));
    } catch (const StoreError &e) {
        if (createdFresh_ && !location_.isServer()) {
            db_.reset();
            QFile::remove(location_.file()); // a half-made fresh installation is not kept
        }
        return fail(e.text());
    }

    try {
        for (bool international : {false, true}) {
            const OpenResult r = upgradeRingTable(international);
            if (r != OpenResult::Ready)
                return r;
        }
    } catch (const StoreError &e) {
        return fail(e.text());
    }
    if (onReady)
        onReady();
    return OpenResult::Ready;
}

TD1::OpenResult TD1::openFile()
{
    const QString file = location_.file();
    createdFresh_ = !QFileInfo::exists(file);
    if (createdFresh_ && !QDir().mkpath(QFileInfo(file).absolutePath()))
        return fail(LangString(1081));
    if (!createdFresh_ && !QFileInfo(file).isReadable())
        return fail(LangString(1082));

    db_ = std::make_unique<Database>(location_);
    if (!db_->isOpen())
        return fail(db_->errorText());
    // Said here once, rather than by every save that would fail.
    if (!createdFresh_ && (!QFileInfo(file).isWritable() || !QFileInfo(folder_).isWritable())) {
        db_->setReadOnly(true);
        messages().showMessage(LangString(1083).arg(QDir::toNativeSeparators(file)));
    }
    try {
        // A file without a single table is a fresh installation that was cut
        // off before its tables were written: it is made anew.
        createdFresh_ = createdFresh_ || db_->tableNames().isEmpty();
    } catch (const StoreError &e) {
        return fail(e.text());
    }
    return OpenResult::Ready;
}

// A database server: one message names the server and what to check; an
// empty database is offered the tables of a fresh installation.
TD1::OpenResult TD1::connectServer()
{
    db_ = std::make_unique<Database>(location_);
    if (!db_->isOpen()) {
        error_ = storeOpenFailure(*db_);
        messages().showMessage(error_);
        return OpenResult::Failed;
    }
    try {
        const QStringList present = db_->tableNames();
        const QList<const TableDef *> tables = Tables::all();
        const bool none = std::none_of(tables.begin(), tables.end(), [&](const TableDef *t) {
            return present.contains(t->name, Qt::CaseInsensitive);
        });
        if (none) {
            const Answer create = messages().question(LangString(ServerOffersTables).arg(location_.displayText()),
                                                      applicationTitle(), Buttons::YesNo, Answer::Yes);
            if (create != Answer::Yes) {
                error_ = LangString(ServerHasNoTables).arg(location_.displayText());
                messages().showMessage(error_);
                return OpenResult::Failed;
            }
            createdFresh_ = true;
        }
    } catch (const StoreError &e) {
        return fail(e.text());
    }
    return OpenResult::Ready;
}

// A database that lacks one of the tables is named with the table, rather
// than with the engine's words at the first cursor that reads it.
void TD1::requireTables()
{
    const QStringList present = db_->tableNames();
    for (const TableDef *t : Tables::all())
        if (!present.contains(t->name, Qt::CaseInsensitive))
            throw StoreError(LangString(1084).arg(t->name));
}

void TD1::createCursors()
{
    auto cursor = [this](const TableDef &t, const char *name) {
        return new Cursor(*db_, t, QLatin1String(name), this);
    };
    TSettings = cursor(Tables::settings(), "TSettings");
    TMaatschappij = cursor(Tables::maatschappij(), "TMaatschappij");
    TMaatschappij2 = cursor(Tables::maatschappij(), "TMaatschappij2");
    TSpeler = cursor(Tables::speler(), "TSpeler");
    TSpelerKopie = cursor(Tables::speler(), "TSpelerKopie");
    TSpeler2 = cursor(Tables::speler(), "TSpeler2");
    TRingen = cursor(Tables::ringen(), "TRingen");
    TRingen2 = cursor(Tables::ringen(), "TRingen2");
    TRingenInt = cursor(Tables::ringenint(), "TRingenInt");
    TRingenInt2 = cursor(Tables::ringenint(), "TRingenInt2");
    TLanden = cursor(Tables::landen(), "TLanden");
    TVluchten = cursor(Tables::vluchten(), "TVluchten");
    TVlucht1 = cursor(Tables::vlucht1(), "TVlucht1");
    TVlucht2 = cursor(Tables::vlucht2(), "TVlucht2");
    TLogboek = cursor(Tables::logboek(), "TLogboek");

    const QStringList byName{QStringLiteral("MaatschappijID"), QStringLiteral("Naam"), QStringLiteral("Licentie")};
    for (Cursor *c : {TSpeler, TSpelerKopie, TSpeler2})
        c->setIndexFields(byName);
    TSpeler->setMaster(TMaatschappij, QStringLiteral("MaatschappijID"));
    for (Cursor *c : {TRingen, TRingen2, TRingenInt, TRingenInt2}) {
        c->setIndexName(QStringLiteral("OpRingSort"));
        c->setMaster(TSpeler, QStringLiteral("SpelerID"));
    }
    TLanden->setIndexName(QStringLiteral("OpLand"));

    auto model = [this](Cursor *c) { return new CursorModel(c, this); };
    SSettings = model(TSettings);
    SMaatschappij = model(TMaatschappij);
    SMaatschappij2 = model(TMaatschappij2);
    SSpeler = model(TSpeler);
    SSpeler2 = model(TSpeler2);
    SSpelerKopie = model(TSpelerKopie);
    SRingen = model(TRingen);
    SRingenInt = model(TRingenInt);
    SLanden = model(TLanden);
    SVluchten = model(TVluchten);
    SVlucht1 = model(TVlucht1);
    SVlucht2 = model(TVlucht2);
    SLogboek = model(TLogboek);
}

void TD1::attachRules()
{
    // A new fancier lives in the current club's country; on the types whose
    // licence begins with the club number it starts as "0123/".
    TSpeler->onNewRecord = [this](Cursor &c) {
        c.setValue(QStringLiteral("LandID"), TMaatschappij->value(QStringLiteral("LandID")));
        if (SoftwareType::usesWakeWord(softwareType()))
            c.setValue(QStringLiteral("Licentie"), TMaatschappij->text(QStringLiteral("ClubID")) + QLatin1Char('/'));
    };

    TMaatschappij->onNewRecord = [](Cursor &c) {
        c.setValue(QStringLiteral("Pincode"), RecordRules::DefaultPincode);
    };

    for (Cursor *ring : {TRingen, TRingenInt}) {
        const bool international = ring == TRingenInt;
        ring->beforeInsert = [this, international](Cursor &c) {
            insertStartDBRing_ = c.text(QStringLiteral("DBRing"));
            insertStartColor_ = international ? c.text(QStringLiteral("Color")) : QString();
        };
        ring->onNewRecord = [this, international](Cursor &c) {
            // A ring needs its fancier's ID: a fancier still being entered is saved first.
            if (TSpeler->state() == Cursor::State::Insert)
                TSpeler->post();
            if (international)
                c.setValue(QStringLiteral("Color"), RecordRules::DefaultColor);
        };
        ring->afterInsert = [this, international](Cursor &c) {
            c.setValue(QStringLiteral("DBRing"), RecordRules::prefilledRingNumber(insertStartDBRing_));
            // The colour of the ring the cursor stood on; the first ring of a
            // list keeps the default.
            if (international && !insertStartColor_.isEmpty())
                c.setValue(QStringLiteral("Color"), insertStartColor_);
        };
        ring->addCalculatedField(QStringLiteral("CVolgnr"), [](const Cursor &c, int row) {
            const int no = c.recordNoAt(row);
            return no > 0 ? QVariant(no) : QVariant();
        });
    }

    TRingen->beforeEdit = [this](Cursor &c) { editStartDBRing_ = c.text(QStringLiteral("DBRing")); };
    TRingen->beforePost = [this](Cursor &c) {
        checkLinkedRing(c);
        fillSortKey(c);
    };
    // The list shows the saved ring at its new place. While a series of rings
    // is written with the display frozen, the saved ring already stands at its
    // place and the list catches up when the display resumes.
    TRingen->afterPost = [](Cursor &c) {
        if (!c.controlsDisabled())
            c.refresh();
    };
    TRingenInt->beforePost = fillSortKey;
    // Every save of a ring fills its sort key, whichever cursor writes it.
    TRingen2->beforePost = fillSortKey;
    TRingenInt2->beforePost = fillSortKey;

    for (Cursor *badges : {TVlucht1, TVlucht2}) {
        badges->beforePost = [](Cursor &c) {
            c.setValue(QStringLiteral("VluchtNaam"), RecordRules::raceNameCapitals(c.text(QStringLiteral("VluchtNaam"))));
        };
        badges->addCalculatedField(QStringLiteral("CVluchtID"), [](const Cursor &c, int row) {
            return QVariant(RecordRules::raceCode(c.valueAt(row, QStringLiteral("VluchtNaam")).toString()));
        });
    }

    // The race list is fixed: nobody adds a race, and a failed delete is let go.
    TVluchten->afterInsert = [](Cursor &c) { c.cancel(); };
    TVluchten->onDeleteError = [](Cursor &, const StoreError &) { return Cursor::DeleteErrorAction::Abort; };
}

// On the Belgian type, a chip ring once linked keeps its federation ring.
void TD1::checkLinkedRing(Cursor &c)
{
    if (deletingRingPair || softwareType() != SoftwareType::Belgium)
        return;
    if (c.text(QStringLiteral("DBRing")) == editStartDBRing_)
        return;
    const QString elRing = c.text(QStringLiteral("ELRing"));
    for (const QString &linked : std::as_const(linkedElRings)) {
        if (linked == elRing) {
            messages().showMessage(RecordRules::LinkedRingMessage);
            throw SilentAbort();
        }
    }
}

void TD1::CollectLinkedElRings()
{
    if (softwareType() != SoftwareType::Belgium)
        return;
    // The list is read from the rows shown, not by walking the cursor: a walk
    // would save a pending ring edit, and with the list emptied first a change
    // the rule has just refused would slip through.
    QStringList linked;
    for (int row = 0; row < TRingen->rowCount(); ++row) {
        if (TRingen->recordNoAt(row) < 0)
            continue; // a ring still being added
        const QString elRing = TRingen->valueAt(row, QStringLiteral("ELRing")).toString();
        if (!elRing.isEmpty())
            linked << elRing;
    }
    linkedElRings = linked;
    TRingen->last(); // a pending edit is posted here, under the new list
}

int TD1::softwareType() const
{
    if (!TSettings || TSettings->isEmpty())
        return SoftwareType::None;
    const QVariant v = TSettings->value(QStringLiteral("TypeSoftware"));
    return v.isNull() ? SoftwareType::None : qRound(v.toDouble());
}

int TD1::comPoort() const
{
    return TSettings && !TSettings->isEmpty() ? TSettings->integer(QStringLiteral("ComPoort")) : 0;
}

// --- ring table upgrade ------------------------------------------------------------

// The ring table's layout: old (no sort key) or current. A table that is
// missing, damaged, locked beyond the wait or lacks another field is not an
// old layout: that is thrown, and the database cannot be used.
bool TD1::ringTableIsOld(const TableDef &def)
{
    if (!db_->hasTable(def.name))
        throw StoreError(LangString(1084).arg(def.name));
    const QStringList present = db_->columns(def.name);
    auto has = [&](const QString &field) {
        return std::any_of(present.begin(), present.end(),
                           [&](const QString &c) { return c.compare(field, Qt::CaseInsensitive) == 0; });
    };
    for (const FieldDef &f : def.fields)
        if (f.name != SortKeyField && !has(f.name))
            throw StoreError(LangString(1085).arg(def.name, f.name));
    return !has(SortKeyField);
}

bool TD1::hasSortIndex(const TableDef &def) { return db_->hasIndex(def.name, SortIndex); }

void TD1::createSortIndex(const TableDef &def)
{
    db_->execStatement(QStringLiteral("Create Index %1  ON \"%2\" (SpelerID,ringsort);").arg(SortIndex, def.file));
}

TD1::OpenResult TD1::upgradeRingTable(bool international)
{
    Cursor *main = international ? TRingenInt : TRingen;
    Cursor *second = international ? TRingenInt2 : TRingen2;
    const TableDef &def = international ? Tables::ringenint() : Tables::ringen();
    const QString marker = markerFile(folder_, international);
    if (ringTableIsOld(def)) {
        // The marker goes first and the column comes with its index in one
        // transaction: a start cut off at any moment leaves either the old
        // layout or the new one with the marker, and a later start finishes.
        QFile file(marker);
        if (file.open(QIODevice::WriteOnly))
            file.write("Temp");
        file.close();
        Transaction transaction(*db_);
        db_->execStatement(QStringLiteral("ALTER TABLE \"%1\" ADD ringsort CHAR(30)").arg(def.file));
        createSortIndex(def);
        transaction.commit();
        messages().showMessage(LangString(9));
        return OpenResult::RestartNeeded;
    }
    // Without its index the column was added by a start cut off before it
    // could leave the marker: the keys were never filled either. The fill
    // makes the index, in the transaction of the keys: there is no marker to
    // bring a failed fill back.
    const bool cutOff = !hasSortIndex(def);
    main->open();
    second->open();
    if (cutOff || QFile::exists(marker)) {
        fillSortKeys(international);
        QFile::remove(marker);
    }
    return OpenResult::Ready;
}

// Fills the sort key of every ring of the table (every fancier's, not only
// the current one's) and sets its Volgnr to -1, in one transaction: a fill
// that is cut off leaves the marker, and the next start does it again. One
// statement does the whole table, with the key computed by the rule the
// screens use: a cursor walk re-reads every ring it saves and takes seconds
// on a large club.
void TD1::fillSortKeys(bool international)
{
    Cursor *shown = international ? TRingenInt : TRingen;
    const TableDef &def = shown->table();
    const int keyWidth = def.field(def.fieldIndex(SortKeyField)).width;
    FrozenControls frozen(*shown);
    BusyScope busy(LangString(SortingRings)); // hidden also when the fill fails

    Transaction transaction(*db_);
    // The index is made again over the finished keys, which is much faster
    // than moving the entry of every ring; in the same transaction, so a fill
    // that is cut off leaves the index as it was.
    if (hasSortIndex(def))
        db_->execStatement(QStringLiteral("DROP INDEX \"%1\"").arg(Database::sqlIndexName(def.name, SortIndex)));
    QSqlQuery count = db_->prepare(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(def.name));
    db_->exec(count);
    const int total = count.next() ? count.value(0).toInt() : 0;
    count.finish();
    messages().showBusyProgress(0, total);
    int done = 0;
    db_->computeEveryRecord(def.name, SortKeyField, QStringLiteral("DBRing"), [&](const QString &dbRing) {
        if (++done % 5000 == 0)
            messages().showBusyProgress(done, total);
        return cutToWidth(RecordRules::ringSortKey(dbRing), keyWidth); // as a post stores it
    }, QStringLiteral("\"Volgnr\" = -1"));
    createSortIndex(def);
    transaction.commit();
    messages().showBusyProgress(total, total);
    shown->setIndexName(QStringLiteral("OpRingSort"));
    shown->refresh();
}
