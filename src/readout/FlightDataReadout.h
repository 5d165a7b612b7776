#pragma once
// The flight-data readout: with the race chosen and the file named, reads
// the clocked flight out of one timing unit after the other into the file.
// Each unit's lines are written in one write, and only after its whole
// dialogue succeeded, so a unit that fails (or a program that dies) never
// leaves half a block in the file. Everything the user sees goes through
// the message service; the screen and the command line both run this.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <functional>

class SerialLink;

class FlightDataReadout {
public:
    enum class FileMode {
        Ask,      // an existing file: ask whether to append or overwrite
        Append,   // an existing file is added to (a new one gets its header)
        Overwrite // the file starts anew
    };

    // What became of one connected unit.
    struct Unit {
        bool read = false;
        QString step;           // where a failed unit stopped
        QByteArray fancierCode; // licence characters 3 to 8 of a unit read
        int pigeonRecords = 0;  // records received, those left out included
    };

    // Steps a unit goes through, as Unit::step names them.
    static const QString PortStep, StatusStep, FancierStep, FlightStep, ChoiceStep, PigeonStep, FileStep;

    // filter: the race name the flight must carry; empty takes the one flight.
    FlightDataReadout(SerialLink &link, const QString &filter);

    // The port slot the units are connected to; unless set, the link's
    // settings (those of D1 by default).
    std::function<int()> portIndex;
    // The PC's date for the header line; unless set, today.
    std::function<QDate()> today;
    // Told after every unit.
    std::function<void(const Unit &)> unitDone;

    // Opens the file and asks for one unit after the other until the user
    // answers Cancel. False when the readout did not start (the question
    // about an existing file cancelled, the file not writable).
    bool run(const QString &path, FileMode mode);

    int unitsWritten() const { return unitsWritten_; }

private:
    bool openFile(const QString &path, FileMode mode);
    bool writeBlock(const QByteArray &block);
    Unit readUnit();
    Unit failed(const QString &step);
    bool wakeUnit();
    bool fetchFancier(QByteArray &fancier);
    bool fetchFlight(QByteArray &flight, int &matches);
    bool judgeMatches(int matches);
    bool fetchPigeons(QList<QByteArray> &pigeons);
    bool readRest(char first, int size, QByteArray &record);
    void stopped();
    int currentPort() const;
    void busy(const QString &text);

    SerialLink &link_;
    QString filter_;
    QFile file_;
    int unitsWritten_ = 0;
};
