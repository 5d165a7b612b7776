/*
 * Runs the migrate command without a window. It reads the target from the arguments after the
 * command name and resolves it against the data folder; any other use is refused with the usage
 * line. Messages then go to a console service until the command ends. Once the data folder is
 * claimed, the configured store is copied to the target, with progress printed on standard error.
 */
#include "backup/MigrateCommand.h"

#include "backup/StoreMigration.h"
#include "base/ConsoleMessages.h"
#include "base/Strings.h"
#include "data/Data1.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
constexpr int UnknownOption = 1502; // "unknown option '%1'"
// Below this many records the copy takes a moment: no progress is printed.
constexpr qint64 ProgressFrom = 20000;

// Prints an optional reason line, then the usage line, both on standard error, and answers the
// wrong-use code 2.
int wrongUse(const QString &why = QString())
{
    if (!why.isEmpty())
        ConsoleMessages::print(stderr, QStringLiteral("loftmate: ") + why);
    std::fprintf(stderr, "usage: loftmate %s\n", MigrateCommand::usage().toLocal8Bit().constData());
    return 2;
}

// Every tenth of the way on standard error, for a club large enough to wait for.
StoreCopy::Progress printedProgress()
{
    // Each call to printedProgress starts its own counter at -1, so the first report prints 0%.
    // With 50000 records, 12000 done gives tenth 2 and prints 20%; nothing more is printed until
    // 15000 are done.
    return [shown = -1](qint64 done, qint64 total) mutable {
        if (total < ProgressFrom)
            return;
        const int tenth = int(done * 10 / total);
        if (tenth == shown)
            return;
        shown = tenth;
        std::fprintf(stderr, "%d%%\n", tenth * 10);
        std::fflush(stderr);
    };
}
} // namespace

namespace MigrateCommand {
QString usage()
{
    return QStringLiteral("migrate --to DATABASE           copy the data into an empty database "
                          "(postgresql://user@host:5432/name, or sqlite for the data folder's file)");
}

int run(int argc, char *argv[], const std::function<bool()> &claimDataFolder)
{
    QCoreApplication app(argc, argv);
    loadLanguageQuietly();
    // "--to TARGET" or "--to=TARGET", once.
    QString target;
    // Skips the program path and the word "migrate".
    const QStringList args = app.arguments().mid(2);
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // A trailing or second bare --to, and any argument without a leading dash, end in the bare
        // usage line.
        if (arg == QLatin1String("--to") && i + 1 < args.size() && target.isEmpty())
            target = args.at(++i);
        else if (arg.startsWith(QLatin1String("--to=")) && target.isEmpty())
            target = arg.mid(5);
        else if (arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("--to"))
            return wrongUse(LangString(UnknownOption).arg(arg));
        else
            return wrongUse();
    }
    if (target.trimmed().isEmpty())
        return wrongUse();
    QString why;
    const QString folder = dataDirectory();
    const auto to = StoreLocation::parse(target, folder, &why);
    if (!to)
        return wrongUse(why);

    ConsoleMessages console;
    // No return lies between here and the restore below, so the previous service comes back on
    // every path.
    MessageService *previous = setMessageService(&console);
    int code = 1;
    if (claimDataFolder()) {
        // The source is the configured store, not a command-line option.
        if (const auto from = configuredLocation(folder, &why))
            code = StoreMigration::migrate(*from, *to, printedProgress()) ? 0 : 1;
        else
            ConsoleMessages::print(stderr, why);
    }
    setMessageService(previous);
    return code;
}
} // namespace MigrateCommand
