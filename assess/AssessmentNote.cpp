/*
 * Turns an assessment Note into a sentence in English or German: noteText switches on the kind and
 * fills in the count, and journal notes go through journalText. The English journal sentence
 * reuses the report's own text, while the German one is built here from the report's fields.
 */
#include "assess/AssessmentNote.h"

#include <QFileInfo>

namespace Assessment {

namespace {
QString journalText(const JournalReport &r, bool german)
{
    // English keeps the report's wording and only adds that the hours of an unreadable journal
    // count as missing.
    if (!german) {
        const QString said = r.text();
        return r.unreadable() ? said + QStringLiteral("; the hours it holds count as missing") : said;
    }
    const QString name = QFileInfo(r.path).fileName();
    // German tests foreign before unreadable and otherwise gives the skipped-lines wording with
    // the count and first skipped line; it names the file, not the full path.
    if (r.foreign)
        return QStringLiteral("%1: keine Journaldatei dieses Programms; nicht gelesen").arg(name);
    if (r.unreadable())
        return QStringLiteral("%1 kann nicht gelesen werden: %2; seine Stunden gelten als fehlend").arg(name, r.error);
    return QStringLiteral("%1: %2 Zeile(n) ohne Messwert übergangen (unlesbar oder ein Pegel außerhalb 0 bis 200 dB), "
                          "die erste in Zeile %3")
        .arg(name)
        .arg(r.skipped)
        .arg(r.firstSkipped);
}
} // namespace

QString noteText(const Note &note, bool german)
{
    switch (note.kind) {
    case Note::Kind::Journal:
        return journalText(note.journal, german);
    case Note::Kind::OtherSettings:
        return german ? QStringLiteral("%1 Zeilen mit einer anderen Frequenz- oder Zeitbewertung als A und FAST "
                                       "nicht berücksichtigt")
                            .arg(note.count)
                      : QStringLiteral("%1 lines of another weighting or response than A and FAST left out").arg(note.count);
    case Note::Kind::OutOfOrder:
        return german ? QStringLiteral("%1 Zeilen außerhalb der zeitlichen Reihenfolge nicht berücksichtigt").arg(note.count)
                      : QStringLiteral("%1 lines out of time order left out").arg(note.count);
    case Note::Kind::NoKi:
        return german ? QStringLiteral("KI für Stunden mit einem Messintervall über 5 s nicht berechnet; ihr Lr enthält "
                                       "keinen KI")
                      : QStringLiteral("KI not computed for hours sampled at an interval over 5 s; their Lr holds no KI");
    case Note::Kind::NoState:
        return german ? QStringLiteral("kein Bundesland angegeben: nur die bundesweiten Feiertage zählen")
                      : QStringLiteral("no state given: only the nationwide public holidays count");
    }
    // Reached only when kind holds a value outside the enumeration; the note then reads as an
    // empty string.
    return {};
}

} // namespace Assessment
