#include "common/TempData.h"

#include <QDir>

TempData::TempData() : previous_(qgetenv("LOFTMATE_DATA"))
{
    qputenv("LOFTMATE_DATA", dir_.path().toUtf8());
}

TempData::~TempData()
{
    close();
    qputenv("LOFTMATE_DATA", previous_);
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
