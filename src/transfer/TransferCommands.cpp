/*
 * Runs the transfer commands from the command line, without the screens. The command table gives
 * each name its exact argument count, whether it takes --yes, and its usage line; help(), usage()
 * and isCommand() read only that table. run() parses the arguments, puts console messages in
 * place, claims the data folder and opens the data into the global D1. It then hands off to
 * runOn(), which calls ParadoxImport or CsvExchange. The exit code is 0 on success, 1 on failure
 * and 2 on wrong usage.
 */
#include "transfer/TransferCommands.h"

#include "base/ConsoleMessages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "transfer/CsvExchange.h"
#include "transfer/ParadoxImport.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace TransferCommands {
namespace {
struct Command {
    const char *name;
    int arguments;
    bool asks; // asks before it writes: --yes answers for the user
    const char *usage;
};

// "unknown option '%1'"
constexpr int UnknownOption = 1502;

// The argument counts are exact: run() refuses any other number with the usage line.
const Command commands[] = {
    {"import-paradox", 1, true, "import-paradox FOLDER [--yes]   replace the data by an older installation's table files"},
    {"export-fanciers", 1, false, "export-fanciers FILE            write the current club's fanciers as CSV"},
    {"import-fanciers", 1, false, "import-fanciers FILE            add (or update by licence) fanciers from CSV"},
    {"export-rings", 2, false, "export-rings LICENCE FILE       write a fancier's rings as CSV"},
    {"import-rings", 2, false, "import-rings LICENCE FILE       add rings to a fancier from CSV"},
};

const Command *find(const QString &name)
{
    for (const Command &c : commands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// Moves the fancier table to the licence holder, so the rings commands act on that fancier. An
// unknown licence shows an error, and the && in runOn() skips the CSV work.
bool chooseFancier(TD1 &d1, const QString &licence)
{
    if (d1.TSpeler->locate(QStringLiteral("Licentie"), licence))
        return true;
    messages().showError(LangString(1167).arg(licence));
    return false;
}

int runOn(TD1 &d1, const QString &name, const QStringList &args)
{
    // The current club is located from the HuidigLokaal setting before any command runs.
    d1.TMaatschappij->locate(QStringLiteral("ID"), d1.TSettings->value(QStringLiteral("HuidigLokaal")));
    const bool international = SoftwareType::usesInternationalRings(d1.softwareType());
    bool ok = false;
    if (name == QLatin1String("import-paradox")) {
        int shownPercent = -1;
        ok = ParadoxImport::importOlderInstallation(d1, args.at(0), [&](qint64 done, qint64 total) {
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            // A line is printed only when the tens digit changes: going from 29 to 37 prints 37,
            // from 37 to 38 prints nothing.
            if (percent / 10 != shownPercent / 10) {
                shownPercent = percent;
                std::fprintf(stderr, "%d%%\n", percent);
            }
        });
    } else if (name == QLatin1String("export-fanciers")) {
        ok = CsvExchange::exportFanciersShown(d1, args.at(0));
    } else if (name == QLatin1String("import-fanciers")) {
        ok = CsvExchange::importFanciersShown(d1, args.at(0));
    } else if (name == QLatin1String("export-rings")) {
        ok = chooseFancier(d1, args.at(0)) && CsvExchange::exportRingsShown(d1, international, args.at(1));
    } else if (name == QLatin1String("import-rings")) {
        ok = chooseFancier(d1, args.at(0)) && CsvExchange::importRingsShown(d1, international, args.at(1));
    }
    return ok ? 0 : 1;
}
} // namespace

QStringList help()
{
    QStringList lines;
    for (const Command &c : commands)
        lines << QString::fromLatin1(c.usage);
    return lines;
}

bool isCommand(const QString &name) { return find(name) != nullptr; }

QString usage(const QString &name)
{
    const Command *command = find(name);
    return command ? QString::fromLatin1(command->usage) : QString();
}

int run(int argc, char *argv[], const std::function<bool()> &claimDataFolder)
{
    QCoreApplication app(argc, argv);
    loadLanguageQuietly();
    // value() gives an empty name when no command word was given; find() does not know it, so the
    // exit code is 2.
    const Command *command = find(app.arguments().value(1));
    if (!command)
        return 2;
    // Options before "--"; after it every word is an argument, also one
    // that starts with a dash.
    QStringList args;
    bool assumeYes = false, optionsEnded = false;
    for (const QString &arg : app.arguments().mid(2)) {
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg == QLatin1String("--yes") && command->asks) {
            assumeYes = true;
        } else if (!optionsEnded && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            ConsoleMessages::print(stderr, QStringLiteral("loftmate: ") + LangString(UnknownOption).arg(arg));
            std::fprintf(stderr, "usage: loftmate %s\n", command->usage);
            return 2;
        } else {
            args << arg;
        }
    }
    if (args.size() != command->arguments) {
        std::fprintf(stderr, "usage: loftmate %s\n", command->usage);
        return 2;
    }
    // Questions go to the console and are answered yes when --yes was given. The previous message
    // service is restored before returning.
    ConsoleMessages console(assumeYes);
    MessageService *previous = setMessageService(&console);
    int code = 1;
    // If the data folder cannot be claimed, nothing is opened and the code stays 1.
    if (claimDataFolder()) {
        TD1 d1;
        // D1 points at this local object only while it lives, and is reset before the object is
        // destroyed.
        D1 = &d1;
        if (d1.open() == TD1::OpenResult::Ready)
            code = runOn(d1, QString::fromLatin1(command->name), args);
        // Otherwise it has said why; after an upgrade of the tables it is run again.
        D1 = nullptr;
    }
    setMessageService(previous);
    return code;
}
} // namespace TransferCommands
