#include "transfer/TransferCommands.h"

#include "base/Messages.h"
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
// Messages on the terminal; a question is answered from standard input
// (or by --yes), anything but yes counts as no.
class ConsoleMessages final : public MessageService {
public:
    explicit ConsoleMessages(bool assumeYes) : assumeYes_(assumeYes) {}

    void showMessage(const QString &text) override { print(stdout, text); }
    Answer messageBox(const QString &text, const QString &, Buttons buttons, BoxKind kind) override
    {
        const bool question = buttons != Buttons::Ok;
        print(kind == BoxKind::Error || kind == BoxKind::Warning ? stderr : stdout, text);
        if (!question)
            return Answer::Ok;
        if (assumeYes_)
            return Answer::Yes;
        std::fputs("[y/N] ", stdout);
        std::fflush(stdout);
        char line[64] = {};
        const QString answer = std::fgets(line, sizeof line, stdin) ? QString::fromLocal8Bit(line).trimmed().toLower() : QString();
        return answer == QLatin1String("y") || answer == QLatin1String("yes") ? Answer::Yes : Answer::No;
    }
    std::optional<QString> inputBox(const QString &, const QString &) override { return std::nullopt; }
    void showError(const QString &text) override { print(stderr, text); }
    void showBusy(const QString &) override {}
    void hideBusy() override {}

private:
    static void print(FILE *to, const QString &text)
    {
        std::fputs(text.toLocal8Bit().constData(), to);
        std::fputc('\n', to);
        std::fflush(to);
    }
    bool assumeYes_;
};

struct Command {
    const char *name;
    int arguments;
    const char *usage;
};

const Command commands[] = {
    {"import-paradox", 1, "import-paradox FOLDER [--yes]   replace the data by an older installation's table files"},
    {"export-fanciers", 1, "export-fanciers FILE            write the current club's fanciers as CSV"},
    {"import-fanciers", 1, "import-fanciers FILE            add (or update by licence) fanciers from CSV"},
    {"export-rings", 2, "export-rings LICENCE FILE       write a fancier's rings as CSV"},
    {"import-rings", 2, "import-rings LICENCE FILE       add rings to a fancier from CSV"},
};

const Command *find(const QString &name)
{
    for (const Command &c : commands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

bool chooseFancier(TD1 &d1, const QString &licence)
{
    if (d1.TSpeler->locate(QStringLiteral("Licentie"), licence))
        return true;
    messages().showError(LangString(1167).arg(licence));
    return false;
}

int runOn(TD1 &d1, const QString &name, const QStringList &args)
{
    d1.TMaatschappij->locate(QStringLiteral("ID"), d1.TSettings->value(QStringLiteral("HuidigLokaal")));
    const bool international = SoftwareType::usesInternationalRings(d1.softwareType());
    bool ok = false;
    if (name == QLatin1String("import-paradox")) {
        int shownPercent = -1;
        ok = ParadoxImport::importOlderInstallation(d1, args.at(0), [&](qint64 done, qint64 total) {
            const int percent = total > 0 ? int(done * 100 / total) : 100;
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

std::optional<int> run(int argc, char *argv[])
{
    if (argc < 2)
        return std::nullopt;
    if (qstrcmp(argv[1], "--version") == 0) {
        std::printf("loftmate %s\n", LOFTMATE_VERSION);
        return 0;
    }
    const Command *command = find(QString::fromLocal8Bit(argv[1]));
    if (!command)
        return std::nullopt;

    QCoreApplication app(argc, argv);
    loadLanguageQuietly();
    QStringList args = app.arguments().mid(2);
    const bool assumeYes = args.removeAll(QStringLiteral("--yes")) > 0;
    ConsoleMessages console(assumeYes);
    MessageService *previous = setMessageService(&console);
    int code = 2;
    if (args.size() != command->arguments) {
        std::fprintf(stderr, "usage: loftmate %s\n", command->usage);
    } else {
        TD1 d1;
        D1 = &d1;
        switch (d1.open()) {
        case TD1::OpenResult::Ready: code = runOn(d1, QString::fromLatin1(command->name), args); break;
        case TD1::OpenResult::RestartNeeded: code = 1; break; // the tables were upgraded: run it again
        case TD1::OpenResult::Failed: code = 1; break;
        }
        D1 = nullptr;
    }
    setMessageService(previous);
    return code;
}
} // namespace TransferCommands
