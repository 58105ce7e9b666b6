#include "assess/Assessment.h"

#include "monitor/Summarize.h"

#include <QFileInfo>
#include <limits>

namespace Assessment {

namespace {

constexpr int kTaLaermDayStart = 6;

} // namespace

Result assessFolder(const QString &dir, const Options &o, const std::atomic<bool> *cancel)
{
    Result r;
    r.standard = o.standard;
    if (!QFileInfo(dir).isDir()) {
        r.error = QStringLiteral("%1: no such folder").arg(dir);
        return r;
    }
    const bool ta = o.standard == Standard::TaLaerm;
    if (ta && !o.area) {
        r.error = QStringLiteral("TA Lärm needs the area type (GI, GE, MU, MI, WA, WR or KUR)");
        return r;
    }
    std::optional<Bands> folderBands;
    if (const MonitorError e = o.bands ? MonitorError{} : BandsFile::read(dir, folderBands)) {
        r.error = e.message();
        return r;
    }
    r.bands = o.bands ? *o.bands : folderBands.value_or(Bands{});
    if (!Adjustments::read(dir, r.adjustments, r.error))
        return r;
    const AdjustmentSpans spans(r.adjustments);
    const TaLaerm::Area area = ta ? *o.area : TaLaerm::Area::MI; // Lden has no areas
    HourAccumulator acc(ta ? kTaLaermDayStart : r.bands.day, spans);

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

    // The journals of the dates asked for, and the next date's, which holds the last night.
    JournalSink sink;
    sink.runBegins = [&](std::optional<qint64> start, qint64 intervalMs) { acc.beginRun(start, intervalMs); };
    sink.line = [&](const Sample &s) {
        acc.add(s);
        ++r.lines;
    };
    sink.fileDone = [&](const JournalReport &report) {
        // A journal that cannot be read (or only in part) leaves its hours without lines: they
        // are missing, and the verdicts of their bands say so.
        if (!report.text().isEmpty())
            r.notes << Note{Note::Kind::Journal, 0, report};
        // A journal holds the lines of its own date: the days before the one it closes are whole.
        acc.closeBefore(Journal::dayOfFile(report.path) - 1);
    };
    sink.stop = [&] { return cancel && cancel->load(); };
    feedJournals(dir, sink, o.from.value_or(std::numeric_limits<qint64>::min()),
                 o.to ? *o.to + 1 : std::numeric_limits<qint64>::max());
    if (cancel && cancel->load()) {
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

    if (leftOut > 0)
        r.notes << Note{Note::Kind::OtherSettings, leftOut, {}};
    if (acc.lateLines() > 0)
        r.notes << Note{Note::Kind::OutOfOrder, acc.lateLines(), {}};
    if (kiUnknown)
        r.notes << Note{Note::Kind::NoKi, 0, {}};
    if (ta && !o.state)
        r.notes << Note{Note::Kind::NoState, 0, {}};
    return r;
}

} // namespace Assessment
