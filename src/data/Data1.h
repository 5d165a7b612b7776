#pragma once
// The data module: one cursor for every table of the club database, the
// second cursors over some of them, a data source (item model) for every
// shown cursor, and the state of the record rules. One instance, D1, lives
// from start-up to the end of the program; every screen reads and writes
// the tables through its cursors.
#include "data/Cursor.h"
#include "data/CursorModel.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class TD1 : public QObject {
    Q_OBJECT
public:
    enum class OpenResult {
        Ready,          // tables open and current
        RestartNeeded,  // a ring table was altered: string 9 shown, end the program with code 0
        Failed          // the database could not be opened: message shown, end the program
    };

    // The database lives in dataDirectory() unless another folder is given.
    explicit TD1(QObject *parent = nullptr);
    ~TD1() override;

    // Opens the database (creating a fresh installation when the folder holds
    // none), opens the cursors and runs the ring-table upgrade. Messages go
    // through the message service. On Ready, onReady runs (the main menu's
    // start-up timer is enabled there).
    OpenResult open(const QString &folder = QString());
    QString errorText() const { return error_; }
    Database &db() { return *db_; }
    // Where the data is: the SQLite file of the data folder, or a server's
    // database named by the connection setting.
    const StoreLocation &location() const { return location_; }
    // The SQLite file in use; empty while the data is on a server.
    QString databaseFile() const;
    QString folder() const { return folder_; }
    // The database file of a data folder, whether it exists or not.
    static QString databaseFileIn(const QString &folder);
    bool createdFresh() const { return createdFresh_; }

    std::function<void()> onReady;

    // Cursors over the ten tables and their second cursors.
    Cursor *TSettings = nullptr;
    Cursor *TMaatschappij = nullptr, *TMaatschappij2 = nullptr;
    Cursor *TSpeler = nullptr, *TSpelerKopie = nullptr, *TSpeler2 = nullptr;
    Cursor *TRingen = nullptr, *TRingen2 = nullptr;
    Cursor *TRingenInt = nullptr, *TRingenInt2 = nullptr;
    Cursor *TLanden = nullptr;
    Cursor *TVluchten = nullptr, *TVlucht1 = nullptr, *TVlucht2 = nullptr;
    Cursor *TLogboek = nullptr;

    // Data sources of the shown cursors (TRingen2 and TRingenInt2 have none).
    CursorModel *SSettings = nullptr;
    CursorModel *SMaatschappij = nullptr, *SMaatschappij2 = nullptr;
    CursorModel *SSpeler = nullptr, *SSpeler2 = nullptr, *SSpelerKopie = nullptr;
    CursorModel *SRingen = nullptr, *SRingenInt = nullptr;
    CursorModel *SLanden = nullptr;
    CursorModel *SVluchten = nullptr, *SVlucht1 = nullptr, *SVlucht2 = nullptr;
    CursorModel *SLogboek = nullptr;

    // The settings record (the first of TSettings).
    int softwareType() const; // -1 while none is chosen
    int comPoort() const;

    // Electronic rings already linked when the fancier's ring list was loaded.
    QStringList linkedElRings;
    // Switched on by the fancier screen while it deletes a ring pair.
    bool deletingRingPair = false;
    void CollectLinkedElRings();

    // Marker files that carry the ring upgrade across a restart.
    static QString markerFile(const QString &folder, bool international);

private:
    OpenResult fail(QString why);
    OpenResult openFile();
    OpenResult connectServer();
    void requireTables();
    void createCursors();
    void attachRules();
    bool ringTableIsOld(const TableDef &def);
    bool hasSortIndex(const TableDef &def);
    void createSortIndex(const TableDef &def);
    OpenResult upgradeRingTable(bool international);
    void fillSortKeys(bool international);
    void checkLinkedRing(Cursor &ring);

    std::unique_ptr<Database> db_;
    QString folder_;
    StoreLocation location_;
    QString error_;
    bool createdFresh_ = false;
    // Values remembered by the ring rules.
    QString editStartDBRing_;
    QString insertStartDBRing_;
    QString insertStartColor_;
};

extern TD1 *D1;

// Why a store did not open, as the start-up says it: for a server, what to
// check (the server, the login, the database's name).
QString storeOpenFailure(const Database &db);

// The folder the alias Loftmate names: $LOFTMATE_DATA, or the user's
// application-data folder.
QString dataDirectory();
