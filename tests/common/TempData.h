#pragma once
// A fresh, empty data folder for one test, pointed to by LOFTMATE_DATA
// while the fixture lives, and a D1 opened on it on request. On the test
// database server (TestStore) the data is in a fresh database there, named
// by LOFTMATE_DATABASE, which holds a fresh installation from the start.
#include "data/Data1.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

class TempData {
public:
    TempData();
    ~TempData();

    QString folder() const { return dir_.path(); }
    QString databaseFile() const;

    // Opens a data module on this folder (creating a fresh installation the
    // first time) and makes it the global D1.
    TD1::OpenResult open();
    TD1 &d1() { return *d1_; }
    // Closes the data module, as at program end.
    void close();

private:
    QTemporaryDir dir_;
    QByteArray previous_, previousDatabase_;
    std::optional<StoreLocation> server_;
    std::unique_ptr<TD1> d1_;
};

// A fresh installation in a temporary data folder, opened as D1. The test
// has failed when it did not open.
inline void openFreshData(std::unique_ptr<TempData> &data)
{
    data = std::make_unique<TempData>();
    QCOMPARE(data->open(), TD1::OpenResult::Ready);
}
