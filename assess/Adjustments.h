#pragma once
// The user's record of what happened during a monitoring run: adjustments.csv in the monitoring
// folder, `from,to,kind,value,text`, one row per span. `exclude` leaves the span out of every
// assessed figure, `kt` adds a tonality or information adjustment of 3 or 6 dB to it, `note` is a
// noise diary entry that changes no figure. Times are ISO 8601 with their UTC offset, spans are
// half-open [from, to). The file is only ever replaced whole, so it is never half-written, and a
// file with a row that breaks the rules is refused with the row's line named, never read in part.
#include "monitor/Sample.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

struct Adjustment {
    enum class Kind { Exclude, Kt, Note };
    Stamp from, to;
    Kind kind = Kind::Note;
    int ktDb = 0; // 3 or 6 for Kind::Kt, else 0
    QString text;
};

namespace Adjustments {
inline const QByteArray Header = QByteArrayLiteral("from,to,kind,value,text");
QString fileName(const QString &dir);
const char *kindText(Adjustment::Kind kind);

// "2026-12-11T22:15:00+01:00" or with milliseconds.
std::optional<Stamp> parseTime(std::string_view text);
// A local clock time of a date in the folder's offsets: that of the date's first journal line at
// or after the clock time (the date's last line when none is later), or the computer's time zone
// when the date has no journal.
Stamp folderTime(const QString &dir, const QDate &date, const QTime &time);
// The row as the file holds it, without its line end; a text with a comma or a quote is quoted.
QByteArray rowText(const Adjustment &a);

// Why the adjustment breaks the rules (an empty span, a KT other than 3 or 6 dB, no text, a span
// outside the local days firstDay..lastDay); empty when it is sound.
QString problem(const Adjustment &a, qint64 firstDay, qint64 lastDay);

// The folder's adjustments in file order; a missing file has none. On a fault, false and why,
// naming the file and the line.
bool read(const QString &dir, QList<Adjustment> &out, QString &error);
// Adds one adjustment at the end, or removes the one at index (file order), and writes the file
// whole through a temporary file; false and why when the file or the adjustment is refused.
bool add(const QString &dir, const Adjustment &a, QString &error);
bool remove(const QString &dir, int index, QString &error);
} // namespace Adjustments

// The exclusions and KT spans of a list of adjustments, for a look-up per journal line.
class AdjustmentSpans {
public:
    AdjustmentSpans() = default;
    explicit AdjustmentSpans(const QList<Adjustment> &adjustments);
    bool excluded(qint64 utcMs) const;
    // The KT in force at the instant: the largest of the spans that hold it, else 0.
    int ktAt(qint64 utcMs) const;
    bool empty() const { return m_excluded.empty() && m_kt.empty(); }

private:
    // From each instant on, the value in force until the next: 1 for excluded, the KT in dB.
    std::vector<std::pair<qint64, int>> m_excluded;
    std::vector<std::pair<qint64, int>> m_kt;
};
