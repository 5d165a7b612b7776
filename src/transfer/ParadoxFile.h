#pragma once
// Reads one table file of the older installation (the Paradox format) with
// pxlib: its field names and its records, texts converted from the file's
// code page. Memo texts are read from the part the record itself holds.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <stdexcept>

// A table file that cannot be read: missing, damaged or of another format.
class ParadoxError : public std::runtime_error {
public:
    explicit ParadoxError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

class ParadoxFile {
public:
    // Opens the file and reads its header; throws ParadoxError.
    explicit ParadoxFile(const QString &fileName);
    ~ParadoxFile();
    ParadoxFile(const ParadoxFile &) = delete;
    ParadoxFile &operator=(const ParadoxFile &) = delete;

    QString fileName() const { return fileName_; }
    QStringList fieldNames() const { return fieldNames_; }
    int fieldIndex(const QString &name) const; // -1 when absent (case ignored)
    int recordCount() const;
    int codePage() const;

    // The values of record 0 .. recordCount()-1: numbers as double, logical
    // fields as bool, dates as QDate, texts as QString, empty fields null.
    // Throws ParadoxError when the record cannot be read.
    QVariantList record(int recno);
    // Memos read so far whose whole text lives in the blob file: only the
    // part the record holds was read.
    int memosCut() const { return memosCut_; }

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    QString fileName_;
    QStringList fieldNames_;
    int memosCut_ = 0;
};
