/*
 * Chooses the page language from an Accept-Language header, and writes the texts of both
 * translation tables as one JSON object in that language.
 */
#include "web/PageTexts.h"

#include "app/WindowTexts.h"
#include "monitor/JsonText.h"

#include <QList>

namespace PageTexts {

bool preferGerman(const QByteArray &acceptLanguage)
{
    // "de-DE,de;q=0.9,en;q=0.8": the highest weight of each language counts; a tie is English.
    double german = -1, english = -1;
    for (const QByteArray &part : acceptLanguage.split(',')) {
        const QList<QByteArray> f = part.trimmed().split(';');
        const QByteArray tag = f.value(0).trimmed().toLower();
        // A part with no q parameter weighs 1, and an unreadable q weighs 0, which can never make
        // German win.
        double q = 1;
        for (qsizetype i = 1; i < f.size(); ++i) {
            const QByteArray p = f[i].trimmed();
            if (p.startsWith("q=")) {
                bool ok = false;
                q = p.mid(2).toDouble(&ok); // QByteArray::toDouble ignores the locale
                if (!ok)
                    q = 0;
            }
        }
        const QByteArray primary = tag.split('-').value(0);
        if (primary == "de" && q > german)
            german = q;
        else if (primary == "en" && q > english)
            english = q;
        else if (tag == "*" && english < 0 && german < 0)
            english = q;
    }
    // German needs a positive weight above English, so "de;q=0", a tie, or a header naming neither
    // language all give English.
    return german > 0 && german > english;
}

QByteArray json(bool german)
{
    QByteArray out = "{";
    bool first = true;
    for (const char *table : {"TfrmMonitor", "WebPage"}) {
        for (const WindowTextEntry &e : windowTexts(QString::fromLatin1(table))) {
            // An entry with an empty German text falls back to its English one.
            const char *text = german && e.german[0] ? e.german : e.english;
            out += (first ? "" : ",\n") + JsonText::string(e.name) + ": " + JsonText::string(text);
            first = false;
        }
    }
    return out + '}';
}

} // namespace PageTexts
