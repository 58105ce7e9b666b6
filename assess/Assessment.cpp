#include "assess/Assessment.h"

#include "monitor/FolderView.h"
#include "monitor/Journal.h"

#include <QFileInfo>
#include <limits>

namespace Assessment {

namespace {

constexpr int kTaLaermDayStart = 6;

struct ReadReport {
    QStringList notes;
    bool cancelled = false;
};

// Hands every line of the journals of the dates first..last to the accumulator, and tells it
// after each journal which days are complete.
ReadReport readJournals(const QString &dir, qint64 first, qint64 last, HourAccumulator &acc, qint64 &lines,
                        const std::atomic<bool> *cancel)
{
    ReadReport report;
    for (const QString &path : Journal::files(dir)) {
        const QDate date = QDate::fromString(QFileInfo(path).fileName().left(10), Qt::ISODate);
        if (!date.isValid())
            continue;
        const qint64 day = MonitorText::dayOfDate(date);
        if (day < first || day > last)
            continue;
        JournalReader reader(path);
        if (!reader.isJournal()) {
            report.notes << QStringLiteral("%1: not a journal of this program; left alone").arg(path);
            continue;
        }
        Sample s;
        while (reader.next(s)) {
            acc.add(s);
            if ((++lines & 0xffff) == 0 && cancel && cancel->load()) {
                report.cancelled = true;
                return report;
            }
        }
        if (reader.report().skipped > 0)
            report.notes << QStringLiteral("%1: %2 lines that do not parse skipped").arg(path).arg(reader.report().skipped);
        // A journal holds the lines of its own date: the days before the one it closes are whole.
        acc.closeBefore(day - 1);
    }
    return report;
}

} // namespace

Lden::Bands folderBands(const QString &) { return Lden::Bands{}; }

Result assessFolder(const QString &dir, const Options &o, const std::atomic<bool> *cancel)
{
    Result r;
    r.standard = o.standard;
    r.bands = o.bands ? *o.bands : folderBands(dir);
    if (!QFileInfo(dir).isDir()) {
        r.error = QStringLiteral("%1: no such folder").arg(dir);
        return r;
    }
    const bool ta = o.standard == Standard::TaLaerm;
    if (ta && !o.area) {
        r.error = QStringLiteral("TA Lärm needs the area type (GI, GE, MU, MI, WA, WR or KUR)");
        return r;
    }
    if (!Adjustments::read(dir, r.adjustments, r.error))
        return r;
    const AdjustmentSpans spans(r.adjustments);
    const RunIntervals intervals(dir);
    const TaLaerm::Area area = ta ? *o.area : TaLaerm::Area::MI; // Lden has no areas
    HourAccumulator acc(ta ? kTaLaermDayStart : r.bands.day, spans, intervals);

    qint64 leftOut = 0;
    bool kiUnknown = false;
    auto rateDay = [&](const DayHours &d) {
        leftOut += d.leftOut;
        if (ta) {
            r.taLaerm.push_back(TaLaerm::rate(d, area, dayType(d.day, o)));
            kiUnknown = kiUnknown || r.taLaerm.back().kiUnknown;
        } else {
            r.lden.push_back(Lden::rate(d, r.bands));
        }
    };
    std::optional<qint64> lastRated;
    auto fillTo = [&](qint64 day) {
        for (qint64 d = lastRated ? *lastRated + 1 : o.from.value_or(day); d < day; ++d)
            rateDay(acc.emptyDay(d));
    };
    acc.dayFinished = [&](DayHours &&d) {
        if ((o.from && d.day < *o.from) || (o.to && d.day > *o.to))
            return;
        fillTo(d.day);
        rateDay(d);
        lastRated = d.day;
    };
    // A date's night lies in the next date's journal.
    const ReadReport read = readJournals(dir, o.from.value_or(std::numeric_limits<qint64>::min()),
                                         o.to ? *o.to + 1 : std::numeric_limits<qint64>::max(), acc, r.lines, cancel);
    if (read.cancelled) {
        r.cancelled = true;
        r.taLaerm.clear();
        r.lden.clear();
        return r;
    }
    acc.finish();
    if (o.to)
        fillTo(*o.to + 1);
    if (!ta)
        r.ldenAll = Lden::combine(r.lden, r.bands);

    r.notes = read.notes;
    if (leftOut > 0)
        r.notes << QStringLiteral("%1 lines of another weighting or response than A and FAST left out").arg(leftOut);
    if (acc.lateLines() > 0)
        r.notes << QStringLiteral("%1 lines out of time order left out").arg(acc.lateLines());
    if (kiUnknown)
        r.notes << QStringLiteral("KI not computed for hours sampled at an interval over 5 s; their Lr holds no KI");
    if (ta && !o.state)
        r.notes << QStringLiteral("no state given: only the nationwide public holidays count");
    return r;
}

} // namespace Assessment
