/*
 * Loads the English text table from the resources once, on the first call, into a static hash
 * keyed by text number. LangString returns that entry, or an empty string when the number is
 * absent or the file could not be opened.
 */
#include "app/Strings.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

namespace {
// Reads one language file of the resources: lines of the form  12 = "text".
QHash<int, QString> loadTable(const QString &path)
{
    QHash<int, QString> table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    // Lines that do not match are skipped; the text runs to the last quote on the line.
    static const QRegularExpression line(QStringLiteral(R"re(^\s*(\d+)\s*=\s*"(.*)"\s*$)re"));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const auto m = line.match(in.readLine());
        if (!m.hasMatch())
            continue;
        QString text = m.captured(2);
        // A written backslash-n in the file becomes a real line break.
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        table.insert(m.captured(1).toInt(), text);
    }
    return table;
}
} // namespace

QString LangString(int n)
{
    static const QHash<int, QString> english = loadTable(QStringLiteral(":/lang/en.txt"));
    return english.value(n);
}
