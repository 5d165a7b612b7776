#pragma once
// The language lookup: every caption and message by its number, 1 to 206.
#include <QString>

// Text number n in the current language; the English text where the
// current language has none.
QString LangString(int n);
