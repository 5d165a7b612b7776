/*
 * Prints console messages as lines in the local 8-bit encoding and turns every box with more than
 * an OK button into a prompt answered from standard input. standardOutputWritten checks that
 * standard output was written in full.
 */
#include "base/ConsoleMessages.h"

#include "base/Strings.h"

#include <cerrno>
#include <cstring>

void ConsoleMessages::print(FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

// The caption is dropped. An OK-only box goes to standard output only when it is Information. Any
// other buttons make it a question on standard error, whatever its kind.
Answer ConsoleMessages::messageBox(const QString &text, const QString &, Buttons buttons, BoxKind kind)
{
    if (buttons == Buttons::Ok) {
        print(kind == BoxKind::Information ? stdout : stderr, text);
        return Answer::Ok;
    }
    print(stderr, text);
    if (assumeYes_)
        return Answer::Yes;
    std::fputs("[y/N] ", stderr);
    std::fflush(stderr);
    char line[64] = {};
    // Reads at most 63 characters. End of input or a read error gives an empty answer, which
    // counts as No. For example, " Yes\n" becomes "yes" and so Yes.
    const QString answer = std::fgets(line, sizeof line, stdin) ? QString::fromLocal8Bit(line).trimmed().toLower() : QString();
    return answer == QLatin1String("y") || answer == QLatin1String("yes") ? Answer::Yes : Answer::No;
}

bool standardOutputWritten()
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    // A failed flush need not set errno. EIO then names the error in the message.
    const int error = errno ? errno : EIO;
    // "write error on standard output: %1"
    ConsoleMessages::print(stderr, QStringLiteral("loftmate: ") + LangString(1500).arg(QString::fromLocal8Bit(std::strerror(error))));
    return false;
}
