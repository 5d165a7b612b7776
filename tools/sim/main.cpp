// loftmate-sim: a stand-in for the club's device and the fanciers' timing
// units. It opens a pseudo-terminal, prints the device name to point
// Loftmate at, answers in the chosen dialogue and logs every frame with the
// time since the previous byte on the line. Commands typed on stdin act at
// the device (type "help").
#include "Device.h"
#include "Pty.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {
// One byte at 9600 baud with 8 data bits and 2 stop bits: 11 bit times.
constexpr auto LineByte = std::chrono::nanoseconds(11 * 1000000000LL / 9600);

// Monotonic milliseconds as a double; only differences between them are used.
double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The master is non-blocking, so EAGAIN or a zero-byte write waits up to 50 ms for POLLOUT and
// retries, and EINTR also retries. Any other error drops the rest of the bytes without notice.
void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        else {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 50);
        }
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loftmate-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LOFTMATE_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated device for Loftmate on a pseudo-terminal."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("type"), QStringLiteral("Software type 0-6 whose dialogue to speak."), QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("dialogue"), QStringLiteral("Dialogue: wake or escape."), QStringLiteral("D")},
        {QStringLiteral("log"), QStringLiteral("Write the frame log to FILE instead of stderr."), QStringLiteral("FILE")},
        {QStringLiteral("fault"), QStringLiteral("Fault on every reply: status:N, badsum, silence, zeros:N, filler:N, garbage:N."), QStringLiteral("F")},
        {QStringLiteral("club"), QStringLiteral("Club number the device holds."), QStringLiteral("XXXX")},
        {QStringLiteral("pin"), QStringLiteral("PIN code the device holds."), QStringLiteral("XXXXXX")},
        {QStringLiteral("flights"), QStringLiteral("A clocked flight for the readout (JSON)."), QStringLiteral("FILE")},
        {QStringLiteral("antenna-header"), QStringLiteral("Antenna replies of the wake-word devices with their header.")},
        {QStringLiteral("pace"), QStringLiteral("Send each reply byte at the line rate (11 bits at 9600 baud).")},
    });
    parser.process(app);

    Dialogue dialogue = Dialogue::Escape;
    int softwareType = -1;
    // --dialogue wins over --type. Since --type defaults to "0", a start without either speaks the
    // escape dialogue with software type 0.
    const QString chosen = parser.isSet(QStringLiteral("dialogue")) ? parser.value(QStringLiteral("dialogue"))
                                                                   : parser.value(QStringLiteral("type"));
    // Exit code 2 is for bad options or files, 1 for system failures (pseudo-terminal, poll).
    if (!parseDialogue(chosen, dialogue, softwareType)) {
        std::fprintf(stderr, "loftmate-sim: unknown type or dialogue: %s\n", qPrintable(chosen));
        return 2;
    }
    Device device(dialogue);
    device.softwareType = softwareType;
    device.antennaHeader = parser.isSet(QStringLiteral("antenna-header"));
    const bool paced = parser.isSet(QStringLiteral("pace"));

    QFile logFile;
    if (parser.isSet(QStringLiteral("log"))) {
        logFile.setFileName(parser.value(QStringLiteral("log")));
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "loftmate-sim: cannot write %s\n", qPrintable(logFile.fileName()));
            return 2;
        }
    } else {
        // Without --log the QFile wraps stderr, so frame lines go to stderr while command answers
        // go to stdout.
        logFile.open(stderr, QIODevice::WriteOnly);
    }
    QTextStream log(&logFile);
    // The lambda holds references to locals of main, which live until main returns.
    device.log = [&](const QString &line) { log << line << Qt::endl; };

    // Startup options go through the same command parser as typed lines; the "club" and "pin"
    // answers are not checked because those branches always report success.
    for (const QString &what : {QStringLiteral("club"), QStringLiteral("pin")})
        if (parser.isSet(what))
            device.command(what + QLatin1Char(' ') + parser.value(what));
    if (parser.isSet(QStringLiteral("flights"))) {
        const QString answer = device.command(QStringLiteral("flights ") + parser.value(QStringLiteral("flights")));
        // Success is recognised only by the answer's prefix.
        if (!answer.startsWith(QLatin1String("flights loaded"))) {
            std::fprintf(stderr, "loftmate-sim: %s\n", qPrintable(answer));
            return 2;
        }
    }
    for (QString f : parser.values(QStringLiteral("fault"))) {
        // "--fault zeros:3" becomes "fault zeros 3 always": colons turn into spaces and the count
        // is always "always", so a startup fault spoils every reply until "fault clear". f is a
        // copy, so replace leaves the parsed values alone.
        const QString answer = device.command(QStringLiteral("fault ") + f.replace(QLatin1Char(':'), QLatin1Char(' ')) + QStringLiteral(" always"));
        if (!answer.endsWith(QLatin1String(" set"))) {
            std::fprintf(stderr, "loftmate-sim: %s\n", qPrintable(answer));
            return 2;
        }
    }

    // Opened only after every option has been checked, so a bad option never leaves a terminal
    // behind.
    Pty pty;
    if (!openPty(pty)) {
        std::fprintf(stderr, "loftmate-sim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }

    // The time of the last byte on the line in either direction; every logged delay is measured
    // from it.
    double lastByte = nowMs();
    // Each byte is logged as two hex digits plus the milliseconds since the previous byte, such as
    // "06+12.50", followed by the caller's note.
    device.send = [&](const QByteArray &bytes, const QString &note) {
        QStringList logged;
        const auto logByte = [&](char c) {
            const double now = nowMs();
            logged << QStringLiteral("%1+%2").arg(uint8_t(c), 2, 16, QLatin1Char('0')).arg(now - lastByte, 0, 'f', 2);
            lastByte = now;
        };
        if (paced) {
            // A byte is on the line for 11 bit times (start, 8 data, 2 stop)
            // and is there when its last bit is: each one leaves at its due time.
            auto due = std::chrono::steady_clock::now();
            // sleep_until works on absolute times, so one late wake-up does not push the later
            // bytes back. LineByte is 11 × 10^9 / 9600 = 1,145,833 ns, so a 10-byte reply spans
            // about 11.5 ms.
            for (char c : bytes) {
                due += LineByte;
                std::this_thread::sleep_until(due);
                writeAll(pty.master, QByteArray(1, c));
                logByte(c);
            }
        } else {
            // Unpaced, all bytes are stamped just before one write: the first gets the gap since
            // the last byte, the rest nearly 0. lastByte is then reset after the write has
            // finished.
            for (char c : bytes)
                logByte(c);
            writeAll(pty.master, bytes);
            lastByte = nowMs();
        }
        log << QStringLiteral("TX %1 | %2").arg(logged.join(QLatin1Char(' ')), note) << Qt::endl;
    };

    // The device name comes first on stdout, so a user or script can read which terminal to point
    // the program at.
    std::printf("device %s\n", qPrintable(pty.name));
    std::printf("%s dialogue; type \"help\" for commands\n", dialogue == Dialogue::Wake ? "wake-word" : "escape");
    std::fflush(stdout);

    bool stdinOpen = true;
    QByteArray typed;
    for (;;) {
        pollfd fds[2] = {{pty.master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // Waits without a time limit. Once stdin has closed, only the pseudo-terminal is watched,
        // and the simulator goes on answering until it is killed or poll fails.
        if (poll(fds, stdinOpen ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (fds[0].revents & POLLIN) {
            char buffer[256];
            // A read of -1 (EAGAIN) or 0 makes the loop below run zero times.
            const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
            const double now = nowMs();
            for (ssize_t i = 0; i < n; ++i) {
                // Only the first byte of a read gets the gap since the previous byte. Bytes that
                // arrive in the same read are logged 0 ms apart, since their spacing is unknown.
                const double delay = i == 0 ? now - lastByte : 0.0;
                // Before the device answers: its reply is timed from this byte.
                lastByte = now;
                device.receive(buffer[i], delay);
            }
        }
        // POLLHUP is included so the end of piped input is noticed. A read of 0 then stops
        // watching stdin without ending the simulator.
        if (stdinOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                stdinOpen = false;
                continue;
            }
            typed.append(buffer, n);
            // typed keeps partial input. Each complete line is handled and removed, while a tail
            // without a newline waits for the next read. "quit" exits at once, even in the middle
            // of a batch.
            for (qsizetype end; (end = typed.indexOf('\n')) >= 0; typed.remove(0, end + 1)) {
                const QString line = QString::fromLocal8Bit(typed.left(end)).trimmed();
                if (line == QLatin1String("quit"))
                    return 0;
                const QString answer = device.command(line);
                // Typed commands with an answer are also written to the log with "# ", so the log
                // shows where a fault or setting changed between frames.
                if (!answer.isEmpty()) {
                    std::printf("%s\n", qPrintable(answer));
                    std::fflush(stdout);
                    log << QStringLiteral("# ") << line << Qt::endl;
                }
            }
        }
    }
}
