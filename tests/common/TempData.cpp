#include "common/TempData.h"

#include "common/TestStore.h"
#include "data/InitialData.h"

#include <QDir>

TempData::TempData()
    : previous_(qgetenv("LOFTMATE_DATA")), previousDatabase_(qgetenv("LOFTMATE_DATABASE"))
{
    qputenv("LOFTMATE_DATA", dir_.path().toUtf8());
    if (TestStore::onServer()) {
        // A fresh database of its own on the test server, with the records
        // of a fresh installation, as the program makes them when asked.
        server_ = TestStore::freshServerDatabase();
        qputenv("LOFTMATE_DATABASE", server_->connectionText().toUtf8());
        Database db(*server_);
        InitialData::create(db);
    }
}

TempData::~TempData()
{
    close();
    // A fixture made before this one ends restores nothing of a later one.
    if (qgetenv("LOFTMATE_DATA") == dir_.path().toUtf8())
        qputenv("LOFTMATE_DATA", previous_);
    if (server_ && qgetenv("LOFTMATE_DATABASE") == server_->connectionText().toUtf8())
        qputenv("LOFTMATE_DATABASE", previousDatabase_);
}

QString TempData::databaseFile() const { return QDir(dir_.path()).filePath(QStringLiteral("loftmate.sqlite")); }

TD1::OpenResult TempData::open()
{
    close();
    d1_ = std::make_unique<TD1>();
    D1 = d1_.get();
    return d1_->open(dir_.path());
}

void TempData::close()
{
    if (D1 == d1_.get())
        D1 = nullptr;
    d1_.reset();
}
