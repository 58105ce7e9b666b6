#pragma once
// The texts of the web page in one language, from the program's translation tables (the
// monitoring window's and the page's own), and the choice of language from a browser's
// Accept-Language header.
#include <QByteArray>

namespace PageTexts {
// German when the header prefers German to English, English otherwise.
bool preferGerman(const QByteArray &acceptLanguage);
// {"name": "text", ...} in the language.
QByteArray json(bool german);
} // namespace PageTexts
