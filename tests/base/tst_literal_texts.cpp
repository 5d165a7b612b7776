// Every word the program shows comes from the language tables. This test
// reads the source tree: a text literal handed to a widget, a file dialog,
// a progress box, the message service or an error that the user is shown
// fails it, unless it is one of the design's own fixed texts (the readout
// and its race chooser in English, the backup dialog and report titles in
// Dutch, the application title, the software-type names). A sentence-like
// literal anywhere else in the screens and logic fails it too.
#include "base/Strings.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {
// The design's fixed texts, and words that are the same in every language.
const QSet<QString> &fixedTexts()
{
    static const QSet<QString> texts{
        // Application title, software types, the stop message of the device dialogue.
        "Dravel Velmar Software", "Zonder Velmar met Marbelin", "International", "Golf States", "Taiwan",
        "Hongarian", "Communication stopped!",
        // The flight-data readout, its file dialog and its race chooser.
        "Reading flights", "Units read into this file so far: %1", "Connect device to read out", "Reading out data",
        "File already exist, append new data to it? Choosing 'No' will overwrite existing data.", "Readout clocks",
        "Getting Status - Press ESC to stop", "Getting fancierrecord", "Getting flightrecord", "Getting pigeonrecords",
        "Error : More than %1 flights in device", "Error : No flights found in device",
        "Error : Flight not found in device - ", "Error : More than 1 flight in device and none chosen",
        "Error : More than 1 flight with this name in device", "Error : More than %1 pigeon records in device",
        "Reading pigeons", "Can't open the file for writing!", "Can't write to the file!", "Read-out completed",
        "Read-out", "Choose datafile (enter DravelXX where XX is the weeknr)", "Dravel textfiles (Dravel??.txt)",
        "Text files (*.txt)", "All Files (*)", "Choose flight", "Choose the flight to read out", "Race 1", "Race 2",
        "Race 3", "In Use", "&Choose", "&None", "Cancel",
        // The ring chooser of the antenna reading, the port buttons, the backup dialog, the report titles.
        "Choose DBRing...", "Nr.", "&Annuleren", "Com %1", "Geef de bestandsnaam", "Backup bestanden (*.bak)",
        "Alle bestanden (*)", "Detail liefhebber", "Overzicht liefhebbers",
        // The linked-ring message of the record rules, in Dutch.
        "Deze el-ring is reeds gekoppeld en kan niet meer worden gewijzigd. Druk op Esc om uw wijzigingen te annuleren.",
        // The same in every language.
        "OK", "&OK", "CSV", "CSV (*.csv);;*", "PDF (*.pdf)", ".pdf", "tomelu", "KSA",
        // Compared with, never shown: the table engine's word for a lock, and
        // the database client's words for a server it cannot use.
        "database is locked", "could not connect", "Connection refused", "No such file or directory",
        "could not translate host name", "Connection timed out", "No route to host", "no password supplied",
        "authentication failed", "does not exist"};
    return texts;
}

// Calls whose text arguments the user reads.
const QRegularExpression &textSink()
{
    static const QRegularExpression sink(QStringLiteral(
        R"(\b(?:setText|setWindowTitle|setTitle|setToolTip|setPlaceholderText|setLabelText|setCancelButtonText|)"
        R"(addButton|addAction|addItem|addItems|setHeaderData|namedButton|getSaveFileName|getOpenFileName|)"
        R"(getExistingDirectory|setNameFilters?|showMessage|messageBox|inputBox|showError|showBusy|)"
        R"(StoreError|CsvError|ParadoxError|fail|refuse|errorBox|busy|)"
        R"(new\s+(?:QPushButton|QLabel|QCheckBox|QRadioButton|QGroupBox|QAction|QProgressDialog|QFileDialog)|)"
        R"((?:QProgressDialog|BusyScope|QMessageBox|QFileDialog)\s+\w+)\s*\()"));
    return sink;
}

// A literal that reads as words: three words apart, or a capital word and a
// second one; not a statement, a style sheet or a command's usage line.
bool readsAsWords(const QString &text)
{
    static const QRegularExpression words(QStringLiteral(
        R"(\p{L}{2,}[,;:']?\s+\p{L}{2,}[,;:']?\s+\p{L}{2,}|^\p{Lu}\p{Ll}+ \p{L}+)"));
    static const QRegularExpression code(
        QStringLiteral(R"(^\s*(SELECT|INSERT|UPDATE|CREATE|DELETE|ALTER|PRAGMA|VACUUM|DROP|ATTACH|DETACH)\b|[{}]|)"
                       R"(\bWHERE\b|^[a-z-]+: [^;]+;)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression usage(QStringLiteral(R"(^[a-z]+(-[a-z]+)* [A-Z]{2,})"));
    static const QRegularExpression lower(QStringLiteral(R"(\p{Ll})"));
    return words.match(text).hasMatch() && lower.match(text).hasMatch() && !code.match(text).hasMatch()
        && !usage.match(text).hasMatch();
}

// A name in the code (a field, a control): letters and digits run together.
bool isIdentifier(const QString &text)
{
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z_]\w*$)"));
    static const QRegularExpression joined(QStringLiteral(R"(\d|[a-z][A-Z]|[A-Z]{2}[a-z])"));
    return name.match(text).hasMatch() && joined.match(text).hasMatch();
}

struct Source {
    QString path; // relative to the source folder
    QString code; // comments blanked out, line breaks kept
};

// Where the literal opening at `at` (a quote) closes; raw literals too.
qsizetype literalEnd(const QString &code, qsizetype at)
{
    const QChar quote = code.at(at);
    if (quote == u'"' && at > 0 && code.at(at - 1) == u'R') {
        const qsizetype open = code.indexOf(u'(', at);
        const QString close = u')' + code.mid(at + 1, open - at - 1) + u'"';
        const qsizetype end = code.indexOf(close, open);
        return end < 0 ? code.size() : end + close.size() - 1;
    }
    qsizetype i = at + 1;
    for (; i < code.size() && code.at(i) != quote; ++i)
        if (code.at(i) == u'\\')
            ++i;
    return i;
}

// The file's text with its comments blanked out.
QString withoutComments(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == u'"' || c == u'\'') { // a literal: skip to its end
            i = literalEnd(out, i);
        } else if (c == u'/' && i + 1 < out.size() && (out.at(i + 1) == u'/' || out.at(i + 1) == u'*')) {
            const bool line = out.at(i + 1) == u'/';
            const qsizetype end = line ? out.indexOf(u'\n', i) : out.indexOf(QLatin1String("*/"), i + 2) + 2;
            for (qsizetype k = i; k < (end < 0 || end < i ? out.size() : end); ++k)
                if (out.at(k) != u'\n')
                    out[k] = u' ';
            i = (end < 0 || end < i) ? out.size() : end - 1;
        }
    }
    return out;
}

QList<Source> sources(const QString &folder)
{
    QList<Source> found;
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            found.append({QDir(folder).relativeFilePath(file.fileName()), withoutComments(QString::fromUtf8(file.readAll()))});
    }
    return found;
}

// The end of the argument list that opens at `open` (the position after "(").
qsizetype closingParenthesis(const QString &code, qsizetype open)
{
    int depth = 1;
    for (qsizetype i = open; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"' || c == u'\'') {
            i = literalEnd(code, i);
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return i;
        }
    }
    return code.size();
}

struct Literal {
    qsizetype at;
    QString text;
};

// The string literals of a piece of code, adjacent ones joined, escapes read.
QList<Literal> literals(const QString &code, qsizetype from, qsizetype to)
{
    QList<Literal> found;
    qsizetype lastEnd = -1;
    for (qsizetype i = from; i < to; ++i) {
        if (code.at(i) == u'\'') {
            i = literalEnd(code, i);
            continue;
        }
        if (code.at(i) != u'"')
            continue;
        const qsizetype start = i;
        const qsizetype end = literalEnd(code, i);
        QString text;
        if (i > 0 && code.at(i - 1) == u'R') {
            const qsizetype open = code.indexOf(u'(', i);
            text = code.mid(open + 1, end - open - 1 - (code.indexOf(u'(', i) - i));
            i = end;
        } else {
            for (++i; i < end; ++i) {
                if (code.at(i) == u'\\' && i + 1 < end) {
                    const QChar e = code.at(++i);
                    text += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e;
                } else {
                    text += code.at(i);
                }
            }
        }
        if (lastEnd >= 0 && code.mid(lastEnd + 1, start - lastEnd - 1).trimmed().isEmpty() && !found.isEmpty())
            found.last().text += text;
        else
            found.append({start, text});
        lastEnd = i;
    }
    return found;
}

int lineAt(const QString &code, qsizetype at) { return int(code.left(at).count(u'\n')) + 1; }

bool needsTable(const QString &text)
{
    static const QRegularExpression letters(QStringLiteral(R"(\p{L}{2,})"));
    return letters.match(text).hasMatch() && !isIdentifier(text) && !fixedTexts().contains(text);
}

// Files whose literals are not shown: the command line's usage (in English,
// as command-line tools have it) and the device simulator.
bool shownToUser(const QString &path)
{
    return path != QLatin1String("app/Program.cpp") && path != QLatin1String("app/CommandLine.cpp")
        && path != QLatin1String("readout/ReadoutCommandLine.cpp") && path != QLatin1String("backup/MigrateCommand.cpp")
        && !path.startsWith(QLatin1String("sim/"));
}

QString fault(const Source &s, qsizetype at, const QString &text)
{
    return QStringLiteral("%1:%2: \"%3\"").arg(s.path).arg(lineAt(s.code, at)).arg(text);
}
} // namespace

class TestLiteralTexts : public QObject {
    Q_OBJECT
    QList<Source> sources_ = sources(QStringLiteral(LOFTMATE_SOURCE_DIR "/src"));

private slots:
    void sourcesAreRead() { QVERIFY(sources_.size() > 50); }

    // setText("Close"), messages().showMessage("Done") and the like.
    void textsHandedToTheUserComeFromTheTables()
    {
        QStringList faults;
        for (const Source &s : std::as_const(sources_)) {
            if (!shownToUser(s.path))
                continue;
            for (const auto &m : textSink().globalMatch(s.code)) {
                const qsizetype open = m.capturedEnd();
                for (const Literal &l : literals(s.code, open, closingParenthesis(s.code, open)))
                    if (needsTable(l.text))
                        faults << fault(s, l.at, l.text);
            }
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Words kept aside first (a caption in a constant, a list of names)
    // and shown later.
    void noSentencesOutsideTheTables()
    {
        QStringList faults;
        for (const Source &s : std::as_const(sources_)) {
            if (!shownToUser(s.path))
                continue;
            for (const Literal &l : literals(s.code, 0, s.code.size()))
                if (readsAsWords(l.text) && needsTable(l.text))
                    faults << fault(s, l.at, l.text);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every text the sources name by number is in the English table.
    void namedTextsExist()
    {
        static const QRegularExpression named(QStringLiteral(R"(LangString\(([^()]*)\))"));
        static const QRegularExpression number(QStringLiteral(R"(\b\d{1,4}\b)"));
        QStringList missing;
        for (const Source &s : std::as_const(sources_))
            for (const auto &m : named.globalMatch(s.code))
                for (const auto &n : number.globalMatch(m.captured(1)))
                    if (languageText(englishBase, n.captured().toInt()).isEmpty())
                        missing << fault(s, m.capturedStart(), m.captured());
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    // The scan itself finds what it is for.
    void scanFindsLiterals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fault");
        QTest::newRow("button") << R"(auto *b = new QPushButton(QStringLiteral("Export CSV…"), this);)" << true;
        QTest::newRow("message") << R"(messages().showMessage(QStringLiteral("Done: %1").arg(n));)" << true;
        QTest::newRow("joined") << "messageBox(QStringLiteral(\"Every club \"\n \"is replaced\"), caption)" << true;
        QTest::newRow("filter") << R"x(getOpenFileName(this, LangString(93), dir, QStringLiteral("Backup files (*.bak)"));)x" << true;
        QTest::newRow("table") << R"(butClose->setText(LangString(95));)" << false;
        QTest::newRow("fixed") << R"(setWindowTitle(QStringLiteral("Choose DBRing..."));)" << false;
        QTest::newRow("no words") << R"(label->setText(QStringLiteral("%1: %2").arg(a, b));)" << false;
        QTest::newRow("comment") << "setText(x); // setText(\"Close\")" << false;
        QTest::newRow("one word") << R"(butOpen = namedButton(this, "butOpen", QStringLiteral("Open"));)" << true;
        QTest::newRow("field name") << R"(setWindowTitle(LangString(121) + club->text(QStringLiteral("Naam1")));)" << false;
    }
    void scanFindsLiterals()
    {
        QFETCH(QString, code);
        QFETCH(bool, fault);
        const QString c = withoutComments(code);
        bool found = false;
        for (const auto &m : textSink().globalMatch(c))
            for (const Literal &l : literals(c, m.capturedEnd(), closingParenthesis(c, m.capturedEnd())))
                found = found || needsTable(l.text);
        QCOMPARE(found, fault);
    }
};

QTEST_GUILESS_MAIN(TestLiteralTexts)
#include "tst_literal_texts.moc"
