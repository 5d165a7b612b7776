#pragma once
// loftmate-sim as a child process: started on a pseudo-terminal that the
// port slot COM1 then names, told commands on its standard input, stopped
// at the end of a test.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

class SimulatorProcess {
public:
    ~SimulatorProcess() { stop(); }

    // Starts the simulator with `args`, its frame log in `logPath`, and
    // points COM1 at its device. False when it is missing or did not start.
    bool start(const QStringList &args, const QString &logPath)
    {
        const QString program = qEnvironmentVariable("LOFTMATE_SIMULATOR");
        if (program.isEmpty() || !QFile::exists(program))
            return false;
        process_.start(program, args + QStringList{QStringLiteral("--log"), logPath});
        if (!process_.waitForStarted(5000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            process_.waitForReadyRead(100);
            while (process_.canReadLine()) {
                const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
                if (line.startsWith(QLatin1String("device "))) {
                    qputenv("LOFTMATE_PORT_COM1", line.mid(7).toLocal8Bit());
                    return true;
                }
            }
        }
        return false;
    }

    // One command on its standard input; answers its reply, the last line
    // it printed (notes printed before it are passed over).
    QString tell(const QByteArray &line)
    {
        process_.write(line + '\n');
        process_.waitForBytesWritten(1000);
        process_.waitForReadyRead(1000); // its answer: the command has been taken
        QByteArray output = process_.readAll();
        while (process_.waitForReadyRead(50))
            output += process_.readAll();
        const QList<QByteArray> lines = output.trimmed().split('\n');
        return QString::fromLocal8Bit(lines.last()).trimmed();
    }

    void stop()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

private:
    QProcess process_;
};
