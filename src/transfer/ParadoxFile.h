#pragma once
// Reads one table file of the older installation (the Paradox format) with
// pxlib, after its layout has been checked: its fields and its records,
// texts converted from the file's code page. A memo longer than the part
// its record holds is read from the memo file beside the table.
//
// pxlib trusts the file it reads; this class runs only in the reader
// process (ParadoxReader), never in the program that holds the data.
#include "transfer/ParadoxLayout.h"

#include <QString>
#include <QVariantList>
#include <memory>

class ParadoxFile {
public:
    // What became of memos longer than their record's part.
    enum class MemoFile : quint8 { NotNeeded = 0, Read = 1, Missing = 2, Damaged = 3 };

    // Checks the layout and opens the file; throws Paradox::FaultError.
    explicit ParadoxFile(const QString &fileName);
    ~ParadoxFile();
    ParadoxFile(const ParadoxFile &) = delete;
    ParadoxFile &operator=(const ParadoxFile &) = delete;

    const Paradox::Layout &layout() const { return layout_; }
    int recordCount() const { return layout_.recordCount; }

    // The values of record 0 .. recordCount()-1: numbers as double, logical
    // fields as bool, dates as QDate, texts as QString, empty fields null;
    // fields of types the club tables never use are null. Throws
    // Paradox::FaultError. cutMemos is set to the fields whose memo could
    // only be read in part.
    QVariantList record(int recno, QList<int> *cutMemos = nullptr);

    MemoFile memoFile() const { return memoFile_; }

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    Paradox::Layout layout_;
    MemoFile memoFile_ = MemoFile::NotNeeded;
};
