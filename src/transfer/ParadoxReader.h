#pragma once
// Reads a table file of the older installation in a separate process of the
// program ("loftmate table-reader FILE"), so that a file that makes pxlib
// crash or hang costs a refusal naming the file, never the program or its
// data. The process checks the file's layout, reads it with pxlib and
// writes the field list and the records to its standard output in a small
// binary form; this side takes only that, and gives up when the process
// dies, ends early or stays silent longer than its patience.
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <stdexcept>

// A table file that cannot be read, with the message to show (it names the file).
class ParadoxError : public std::runtime_error {
public:
    explicit ParadoxError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

struct ParadoxField {
    QString name;
    quint8 type = 0; // Paradox::FieldType
    int size = 0;
};

class ParadoxReader {
public:
    // The hidden command of the program that runs the reading side.
    static constexpr const char *Command = "table-reader";
    // How long the reader may stay silent before it counts as hung.
    static constexpr int DefaultPatienceMs = 15000;

    enum class Part { Head, Records };

    // Starts the reader on the file and takes its field list; with Part::Records
    // the records follow through next(). Throws ParadoxError.
    explicit ParadoxReader(const QString &fileName, Part part = Part::Records, int patienceMs = DefaultPatienceMs);
    ~ParadoxReader();
    ParadoxReader(const ParadoxReader &) = delete;
    ParadoxReader &operator=(const ParadoxReader &) = delete;

    QString fileName() const { return fileName_; }
    const QList<ParadoxField> &fields() const { return fields_; }
    int fieldIndex(const QString &name) const; // -1 when absent (case ignored)
    int recordCount() const { return recordCount_; }

    // The next record's values (numbers as double, logical fields as bool,
    // dates as QDate, texts as QString, empty fields null): false after the
    // last. Throws ParadoxError.
    bool next(QVariantList &values);

    // Memos whose rest was in a memo file that is missing or damaged: only
    // the part their record holds was taken. Known after the last record.
    int memosCut() const { return memosCut_; }
    bool memoFileMissing() const { return memoFileMissing_; }
    // The memo file's name as the user knows it ("Speler.MB" beside the table).
    QString memoFileName() const;

    // The reading side: the program's entry for Command; answers the exit code.
    static int serve(int argc, char *argv[]);

private:
    void need(qsizetype bytes);
    [[noreturn]] void fail(const QString &text);
    quint8 takeU8();
    quint32 takeU32();
    qint64 takeI64();
    double takeDouble();
    QByteArray takeBytes();
    void readHead();
    [[noreturn]] void readFault();
    void readEnd();

    QString fileName_;
    int patienceMs_;
    QProcess process_;
    QByteArray buffer_;
    qsizetype at_ = 0;
    QList<ParadoxField> fields_;
    int recordCount_ = 0;
    int recordsRead_ = 0;
    bool ended_ = false;
    int memosCut_ = 0;
    bool memoFileMissing_ = false;
};
