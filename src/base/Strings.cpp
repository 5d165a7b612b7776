/*
 * Looks up numbered texts in per-language tables read from the resources, with English filling any
 * gap. Also keeps the process-wide language base and puts Qt's matching translator in place. The
 * base stays 0 until the first LangString or languageLocale call, which loads the stored language;
 * on the first run it guesses from the locale, stores the guess and runs the chooser. A Qt
 * translator is only put in place while an application object exists.
 */
#include "base/Strings.h"

#include "base/Registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

namespace {
const QString valueName = QStringLiteral("CurrentLanguage");

// 0 means not loaded yet. Any other value is used as it stands as a table key.
int base_ = 0;
// May be empty; the first run then only stores the guess.
std::function<void()> chooser_;

// Reads one language file of the resources: lines of the form  12 = "text".
QHash<int, QString> loadTable(const QString &path)
{
    QHash<int, QString> table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    // The quoted text is matched greedily up to the last quote, so quotes inside it stay: `12 = "a
    // "b" c"` gives 12 → `a "b" c`. Lines that do not match are skipped, and a repeated number
    // replaces the earlier text. A file that cannot be opened gives an empty table.
    static const QRegularExpression line(QStringLiteral(R"re(^\s*(\d+)\s*=\s*"(.*)"\s*$)re"));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const auto m = line.match(in.readLine());
        if (!m.hasMatch())
            continue;
        QString text = m.captured(2);
        // Only the two characters \n become a line feed; other backslash sequences stay as
        // written.
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        table.insert(m.captured(1).toInt(), text);
    }
    return table;
}

const Language *languageOfBase(int base)
{
    for (const Language &l : languages())
        if (l.base == base)
            return &l;
    return nullptr;
}

const QHash<int, QString> &table(int base)
{
    // Never cleared, so each language file is parsed at most once per run.
    static QHash<int, QHash<int, QString>> tables;
    auto it = tables.find(base);
    if (it == tables.end()) {
        const Language *l = languageOfBase(base);
        // A base that names no language caches an empty table, and every lookup in it gives "".
        it = tables.insert(base, l ? loadTable(QStringLiteral(":/lang/%1").arg(QLatin1String(l->file)))
                                   : QHash<int, QString>());
    }
    return *it;
}

// The first lookup: the stored language, or on the first run the locale's,
// which is stored at once and then put before the user in the chooser.
void loadBase()
{
    const QString stored = storedLanguage();
    if (!stored.isEmpty()) {
        setLanguageBase(baseFromStored(stored));
        return;
    }
    setLanguageBase(baseForLocale(QLocale()));
    // The guess is stored before the chooser runs, so the next run takes the stored path even if
    // the chooser changes nothing.
    storeLanguage(base_);
    if (chooser_)
        chooser_();
}
} // namespace

const std::array<Language, 7> &languages()
{
    static const std::array<Language, 7> list{{
        {1000, 1, "Nederlands", "13", "nl.txt"},
        {2000, 0, "English", "09", "en.txt"},
        {3000, 2, "Français", "0c", "fr.txt"},
        {4000, 4, "Español", "0a", "es.txt"},
        {5000, 3, "Português", "16", "pt.txt"},
        {6000, 5, "Hungarian", "0e", "hu.txt"},
        {7000, 6, "Cesky", "05", "cs.txt"},
    }};
    return list;
}

QString LangString(int n)
{
    if (base_ == 0)
        loadBase();
    const QString text = table(base_).value(n);
    // A text that is missing, or written as "", falls back to English. Missing there too, the
    // result is "".
    return text.isEmpty() ? table(englishBase).value(n) : text;
}

QString languageText(int base, int n) { return table(base).value(n); }

QLocale languageLocale()
{
    if (base_ == 0)
        loadBase();
    static const QHash<int, QLocale> ofBase{{1000, QLocale(QLocale::Dutch)},
                                           {2000, QLocale(QLocale::English)},
                                           {3000, QLocale(QLocale::French)},
                                           {4000, QLocale(QLocale::Spanish)},
                                           {5000, QLocale(QLocale::Portuguese, QLocale::Portugal)},
                                           {6000, QLocale(QLocale::Hungarian)},
                                           {7000, QLocale(QLocale::Czech)}};
    // An unknown base uses the English locale.
    const QLocale language = ofBase.value(base_, ofBase.value(englishBase));
    const QLocale user;
    // For example, a user locale of English in another country keeps that country's date and
    // number habits.
    return user.language() == language.language() ? user : language;
}

int languageBase() { return base_; }
void setLanguageBase(int base)
{
    base_ = base;
    if (base_ != 0)
        useQtTranslations(base_);
}

QString qtTranslationName(int base)
{
    switch (base) {
    case 1000: return QStringLiteral("qtbase_nl");
    case 3000: return QStringLiteral("qtbase_fr");
    case 4000: return QStringLiteral("qtbase_es");
    case 5000: return QStringLiteral("qtbase_pt_BR"); // the one Portuguese table Qt ships
    case 6000: return QStringLiteral("qtbase_hu");
    case 7000: return QStringLiteral("qtbase_cs");
    default: return QString(); // English: Qt's own texts
    }
}

void useQtTranslations(int base)
{
    // Loaded translators are kept and reused, parented to the application. A load that fails is
    // deleted, so it is tried again on the next call.
    static QTranslator *installed = nullptr;
    static QHash<int, QTranslator *> loaded;
    if (!QCoreApplication::instance())
        return;
    QTranslator *wanted = loaded.value(base);
    const QString name = qtTranslationName(base);
    if (!wanted && !name.isEmpty()) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            loaded.insert(base, wanted = translator);
        else
            delete translator;
    }
    // For English, wanted is null: any installed translator is removed and Qt's own texts return.
    if (installed == wanted)
        return;
    if (installed)
        QCoreApplication::removeTranslator(installed);
    installed = wanted;
    if (installed)
        QCoreApplication::installTranslator(installed);
}

int baseForRow(int row)
{
    for (const Language &l : languages())
        if (l.row == row)
            return l.base;
    // An unknown row gives English.
    return englishBase;
}

int rowForBase(int base)
{
    const Language *l = languageOfBase(base);
    // An unknown base gives row 0, the English row.
    return l ? l->row : 0;
}

QString storedLanguage()
{
    return openRegistryKey()->value(valueName).toString();
}

void storeLanguage(int base)
{
    auto key = openRegistryKey();
    key->setValue(valueName, QString::number(base));
    // Written through at once rather than when the settings object is destroyed.
    key->sync();
}

int baseFromStored(const QString &stored)
{
    bool ok = false;
    const int base = stored.trimmed().toInt(&ok);
    // " 3000 " gives 3000; "abc" or "8000" gives 2000.
    return ok && languageOfBase(base) ? base : englishBase;
}

QString localeLanguageCode(const QLocale &locale)
{
    // Primary language identifiers of the system's locale table (low byte
    // of the language id, two lower-case hex digits).
    switch (locale.language()) {
    case QLocale::Czech: return QStringLiteral("05");
    case QLocale::German: return QStringLiteral("07");
    case QLocale::English: return QStringLiteral("09");
    case QLocale::Spanish: return QStringLiteral("0a");
    case QLocale::French: return QStringLiteral("0c");
    case QLocale::Hungarian: return QStringLiteral("0e");
    case QLocale::Italian: return QStringLiteral("10");
    case QLocale::Dutch: return QStringLiteral("13");
    case QLocale::Polish: return QStringLiteral("15");
    case QLocale::Portuguese: return QStringLiteral("16");
    default: return QString();
    }
}

int baseForLocale(const QLocale &locale)
{
    const QString code = localeLanguageCode(locale);
    // Codes with no language in the list (German, Italian, Polish) and the empty code of an
    // unlisted locale match nothing, so they give English.
    for (const Language &l : languages())
        if (code == QLatin1String(l.code))
            return l.base;
    return englishBase;
}

void loadLanguageQuietly()
{
    const QString stored = storedLanguage();
    // Unlike the first lookup, this neither stores the base nor runs the chooser.
    setLanguageBase(stored.isEmpty() ? baseForLocale(QLocale()) : baseFromStored(stored));
}

void setLanguageChooser(std::function<void()> showChooser) { chooser_ = std::move(showChooser); }
