#pragma once
// The language lookup: every caption and message by its number, 1 to 206,
// in the current language. Seven languages, each a block of texts whose
// base (1000 to 7000) is also the value stored as "CurrentLanguage".
#include <QLocale>
#include <QString>
#include <array>
#include <functional>

constexpr int stringCount = 206;
constexpr int englishBase = 2000;

struct Language {
    int base;            // 1000 ... 7000
    int row;             // row in the chooser's list
    const char *name;    // the chooser's list text
    const char *code;    // primary language code of the locale ("13" is Dutch)
    const char *file;    // the language file in the resources
};

// In the order of the bases.
const std::array<Language, 7> &languages();

// Text number n in the current language; the English text where the
// current language has none. The first lookup loads the language.
QString LangString(int n);

// Text number n of one language block, without fallback ("" when missing).
QString languageText(int base, int n);

// How the current language writes dates and numbers: the user's own locale
// when it is of that language (its country's habits), else the language's.
QLocale languageLocale();

// The process-wide language base; 0 while not loaded. Setting 0 makes the
// next lookup load the stored language again.
int languageBase();
void setLanguageBase(int base);

// Qt's own texts (the buttons of message boxes, the file and print dialogs)
// follow the language: the name of Qt's translation file for a base ("" for
// English) and putting it in place. setLanguageBase does the latter.
QString qtTranslationName(int base);
void useQtTranslations(int base);

// The chooser's rows and the bases: row 0 (English) for anything unknown.
int baseForRow(int row);
int rowForBase(int base);

// The stored "CurrentLanguage" text ("" when none) and writing a base to it.
QString storedLanguage();
void storeLanguage(int base);
// A stored text as a language base: English for a text that is not a
// number or names no language.
int baseFromStored(const QString &stored);

// The first-run guess: the language of the locale, English when the
// locale's language is none of the seven.
QString localeLanguageCode(const QLocale &locale);
int baseForLocale(const QLocale &locale);

// For a run without windows (the command line): the stored language, or
// else the locale's, neither stored nor confirmed, so that the chooser still
// comes at the first start of the program's window.
void loadLanguageQuietly();

// Shows the language chooser; set by the screens, run on the first run
// (no stored language) right after the guess has been stored.
void setLanguageChooser(std::function<void()> showChooser);
