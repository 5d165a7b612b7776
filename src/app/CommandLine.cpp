/*
 * Runs the program's commands without a window. The first argument chooses among help, version,
 * readout, migrate and the transfer commands. A command's own --help is answered before anything
 * opens the data folder. The three real commands get a callback that claims the data folder lock
 * only when they call it. Every success is checked through written() to confirm its output
 * arrived. windowCanOpen is a separate check the caller makes before showing any window.
 */
#include "app/CommandLine.h"

#include "backup/MigrateCommand.h"
#include "base/ConsoleMessages.h"
#include "data/DataFolderLock.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "readout/ReadoutCommandLine.h"
#include "transfer/TransferCommands.h"

#include <QStringList>
#include <cstdio>
#include <cstring>

namespace {
constexpr int WriteError = 1500;     // "write error on standard output: %1"
constexpr int UnknownCommand = 1501; // "unknown command '%1'"
constexpr int NeedsDisplay = 1503;   // no display: run it under xvfb-run

// The stream is a parameter, so the same text goes to standard output for --help and to standard
// error after an unknown command.
void printHelp(FILE *to)
{
    std::fputs("usage: loftmate                 the club program\n"
               "       loftmate --help          this text\n"
               "       loftmate --version       the program's version\n"
               "       loftmate COMMAND --help  the usage of one command\n",
               to);
    // The readout's lines, each behind the program's name.
    std::fprintf(to, "       loftmate %s", readoutUsage().mid(int(qstrlen("usage: loftmate "))).constData());
    // The readout's text has its leading "usage: loftmate " cut off so that it follows the same
    // indent as the lines above. Each transfer command's line gets that indent and its own
    // newline.
    for (const QString &line : TransferCommands::help())
        std::fprintf(to, "       loftmate %s\n", line.toLocal8Bit().constData());
    std::fprintf(to, "       loftmate %s\n", MigrateCommand::usage().toLocal8Bit().constData());
    std::fputs("\n", to);
    std::fputs(readoutHelp().constData(), to);
}

void printUsage(const char *command)
{
    // Anything other than readout or migrate is taken as a transfer command. runCommandLine only
    // gets here after TransferCommands::isCommand has accepted it.
    if (std::strcmp(command, "readout") == 0) {
        std::fputs(readoutUsage().constData(), stdout);
        std::fputs(readoutHelp().constData(), stdout);
    } else if (std::strcmp(command, "migrate") == 0) {
        std::printf("usage: loftmate %s\n", MigrateCommand::usage().toLocal8Bit().constData());
    } else
        std::printf("usage: loftmate %s\n", TransferCommands::usage(QString::fromLocal8Bit(command)).toLocal8Bit().constData());
}

// --help (or -h) among a command's options, before "--".
bool helpAsked(int argc, char **argv)
{
    // The scan starts at index 2 because argv[1] is the command itself. It stops at "--", so a
    // --help after that is left to the command as an operand.
    for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

// What was printed as the command's result must have arrived.
int written(int code)
{
    // A status of 0 becomes 1 when the output check fails. A nonzero status passes through
    // unchanged.
    if (!standardOutputWritten() && code == 0)
        return 1;
    return code;
}

// Every command that opens the data folder holds it as the window does: a
// running copy of the program keeps it, and the command is refused.
class FolderClaim {
public:
    std::function<bool()> claim()
    {
        // The lambda captures this, so the FolderClaim must outlive every call. The lock is taken
        // only if the command asks for it.
        return [this] { return lock_.claim(dataDirectory()); };
    }

private:
    DataFolderLock lock_;
};
} // namespace

std::optional<int> runCommandLine(int argc, char **argv)
{
    // With no argument, no value is returned and the caller opens the window.
    if (argc < 2)
        return std::nullopt;
    const char *first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        printHelp(stdout);
        return written(0);
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("loftmate %s\n", LOFTMATE_VERSION);
        return written(0);
    }
    const bool readout = std::strcmp(first, "readout") == 0;
    const bool migrate = std::strcmp(first, "migrate") == 0;
    // An unknown first word ends with status 2 after the message and the full help on standard
    // error.
    if (!readout && !migrate && !TransferCommands::isCommand(QString::fromLocal8Bit(first))) {
        ConsoleMessages::print(stderr, QStringLiteral("loftmate: ") + LangString(UnknownCommand).arg(QString::fromLocal8Bit(first)));
        printHelp(stderr);
        return 2;
    }
    // Help is handled before a FolderClaim exists, so it works even while a running copy holds the
    // data folder.
    if (helpAsked(argc, argv)) {
        printUsage(first);
        return written(0);
    }
    // The folder claim lives until this function returns, which covers the whole synchronous run
    // of the command.
    FolderClaim folder;
    const int code = readout   ? runReadoutCommand(argc, argv, folder.claim())
                     : migrate ? MigrateCommand::run(argc, argv, folder.claim())
                               : TransferCommands::run(argc, argv, folder.claim());
    return written(code);
}

bool windowCanOpen()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // An unset platform counts as needing a display. With QT_QPA_PLATFORM=offscreen the window may
    // open even when neither DISPLAY nor WAYLAND_DISPLAY is set.
    const bool needsDisplay = platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    if (!needsDisplay || !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    ConsoleMessages::print(stderr, QStringLiteral("loftmate: ") + LangString(NeedsDisplay));
    return false;
}
