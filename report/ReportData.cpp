/*
 * Gathers everything a report shows from a monitoring folder, in a fixed order. It checks the
 * folder and the asked dates, runs the assessment, and takes the first and last assessment dates
 * from the result. These dates fix the span of local time that the traces, events and line counts
 * cover. Journals of those dates and of the day after are folded into per-minute minima and
 * maxima. The events files are then read, with begins paired to their ends, and each file that fed
 * the figures is sorted and hashed. The cancel flag goes to the assessment and is also polled
 * while journals are read.
 */
#include "report/ReportData.h"

#include "monitor/Bands.h"
#include "monitor/FolderView.h"
#include "monitor/Journal.h"
#include "monitor/RowFiles.h"
#include "monitor/Runs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace Report {

namespace {

// One day of the local clock in milliseconds; assessment days are cut into whole multiples of it.
constexpr qint64 kDayMs = 86400000;

std::optional<double> levelOf(const QByteArray &text)
{
    // parseTenths yields tenths of a dB, so 812 becomes 81.2. Text that does not parse gives no
    // level.
    if (const auto t = MonitorText::parseTenths(std::string_view(text.constData(), size_t(text.size()))))
        return *t / 10.0;
    return std::nullopt;
}

// "max 81.0 dB for 4.0 s" of a warning-end or alarm-end.
void readSpellEnd(const QByteArray &detail, EventEntry &e)
{
    // The static pattern is compiled once. Only the leading figures are read; an end whose detail
    // does not match leaves the begun entry without maximum and duration.
    static const QRegularExpression re(QStringLiteral("^max ([0-9.]+) dB for ([0-9.]+) s"));
    const auto m = re.match(QString::fromLatin1(detail));
    if (!m.hasMatch())
        return;
    e.maximum = levelOf(m.captured(1).toLatin1());
    double s = 0;
    const QByteArray sec = m.captured(2).toLatin1();
    // A duration that from_chars cannot read stays unset rather than becoming zero.
    if (std::from_chars(sec.constData(), sec.constData() + sec.size(), s).ec == std::errc())
        e.seconds = s;
}

FileEntry fileEntry(const QString &dir, const QString &path)
{
    FileEntry f;
    // The name is relative to the folder, so the report lists files as they lie in it.
    f.name = QDir(dir).relativeFilePath(path);
    QFile file(path);
    f.size = file.size();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The hash is set only when the file opens and reads through. Otherwise sha256 stays empty,
    // which the report shows as unreadable.
    if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
        f.sha256 = hash.result().toHex();
    return f;
}

// The events of the days first..last+1 that fall in [fromLocal, toLocal) of the local clock,
// each warning and alarm with its end, each lost with its resumed.
std::vector<EventEntry> readEvents(const QString &dir, qint64 first, qint64 last, qint64 fromLocal, qint64 toLocal,
                                   std::vector<QString> &paths)
{
    std::vector<EventEntry> out;
    std::map<QByteArray, size_t> open; // "warning", "alarm", "lost": the entry waiting for its end
    // The last date's span ends at its start hour on the following calendar date, so that date's
    // events file is read as well.
    for (qint64 day = first; day <= last + 1; ++day) {
        const QString path = MonitorFiles::eventsFileName(dir, day);
        if (!QFileInfo::exists(path))
            continue;
        const CsvRows rows = MonitorFolder::readRows(path, MonitorEvents::Header);
        // A file joins the report's file list only when at least one of its rows falls in the
        // span.
        bool used = false;
        for (const QList<QByteArray> &row : rows) {
            const auto t = MonitorText::parseStamp(std::string_view(row[0].constData(), size_t(row[0].size())));
            // Rows with an unreadable stamp, or outside [fromLocal, toLocal), are dropped before
            // any pairing, so an end outside the span finds nothing to close.
            if (!t || t->localMs() < fromLocal || t->localMs() >= toLocal)
                continue;
            used = true;
            const QByteArray &name = row[1];
            const QByteArray &detail = row[2];
            // Finds the entry waiting under key, removes it from the waiting set and marks it
            // ended. It returns null when nothing waits, so a stray end or resumed is ignored.
            auto closeOpen = [&](const QByteArray &key) -> EventEntry * {
                const auto it = open.find(key);
                if (it == open.end())
                    return nullptr;
                // Waiting entries are kept as indices because push_back may move out's storage.
                // The pointer is used at once, before any further push.
                EventEntry *e = &out[it->second];
                open.erase(it);
                e->open = false;
                return e;
            };
            EventEntry e;
            e.time = *t;
            e.detail = QString::fromUtf8(detail);
            if (name == "warning" || name == "alarm") {
                e.kind = name == "warning" ? EventEntry::Kind::Warning : EventEntry::Kind::Alarm;
                e.level = levelOf(detail);
                e.open = true;
                // A second warning or alarm before the first one ends takes over the slot, and the
                // earlier entry stays open.
                open[name] = out.size();
            } else if (name == "warning-end" || name == "alarm-end") {
                // Dropping the four characters of "-end" gives the begin's name, so "alarm-end"
                // closes the waiting "alarm".
                if (EventEntry *begun = closeOpen(name.left(name.size() - 4)))
                    readSpellEnd(detail, *begun);
                continue;
            } else if (name == "lost") {
                e.kind = EventEntry::Kind::Lost;
                e.open = true;
                open["lost"] = out.size();
            } else if (name == "resumed") {
                if (EventEntry *lost = closeOpen("lost"))
                    lost->seconds = double(t->utcMs - lost->time.utcMs) / 1000.0;
                continue;
            } else if (name == "start" || name == "stop") {
                e.kind = name == "start" ? EventEntry::Kind::Start : EventEntry::Kind::Stop;
                // A stop drops any waiting lost, so a resumed in a later run is not paired with
                // it; that lost entry stays open.
                if (name == "stop")
                    open.erase("lost");
            } else if (name == "weighting") {
                e.kind = EventEntry::Kind::Weighting;
            } else {
                // Event names not handled above are left out of the report.
                continue;
            }
            out.push_back(e);
        }
        if (used)
            paths.push_back(path);
    }
    return out;
}

} // namespace

qint64 Data::firstDay() const
{
    // Each is 0 when the result of the chosen standard holds no dates.
    if (taLaerm())
        return result.taLaerm.empty() ? 0 : result.taLaerm.front().day;
    return result.lden.empty() ? 0 : result.lden.front().day;
}

qint64 Data::lastDay() const
{
    if (taLaerm())
        return result.taLaerm.empty() ? 0 : result.taLaerm.back().day;
    return result.lden.empty() ? 0 : result.lden.back().day;
}

// TA Lärm days start at 06:00; Lden days start at the day band's start hour.
int Data::dayStartHour() const { return taLaerm() ? 6 : result.bands.day; }

Problem gather(const Request &request, Data &out, QString &why, const std::atomic<bool> *cancel)
{
    // out is reset first, so after an early return it holds only the request, version and time
    // made.
    out = Data{};
    out.request = request;
    out.version = QStringLiteral(K352_VERSION);
    out.made = Stamp::now();
    const QString &dir = request.dir;
    if (!QFileInfo(dir).isDir()) {
        why = QStringLiteral("%1: no such folder").arg(dir);
        return Problem::Folder;
    }
    const std::vector<qint64> days = MonitorFolder::days(dir);
    if (days.empty()) {
        why = QStringLiteral("%1: no journals (YYYY-MM-DD.samples.csv) in this folder").arg(dir);
        return Problem::Folder;
    }
    const Assessment::Options &o = request.options;
    const bool datesGiven = o.from || o.to;
    const qint64 folderFirst = days.front(), folderLast = days.back();
    // The first journal holds the night of the date before it.
    if ((o.to && *o.to < folderFirst - 1) || (o.from && *o.from > folderLast)) {
        why = QStringLiteral("the dates asked for lie outside the folder's data (%1 to %2)")
                  .arg(QString::fromLatin1(MonitorText::dayText(folderFirst)), QString::fromLatin1(MonitorText::dayText(folderLast)));
        return Problem::Usage;
    }

    out.result = Assessment::assessFolder(dir, o, cancel);
    if (out.result.cancelled) {
        why = QStringLiteral("cancelled");
        return Problem::Cancelled;
    }
    if (!out.result.error.isEmpty()) {
        why = out.result.error;
        return Problem::Folder;
    }
    if (out.result.taLaerm.empty() && out.result.lden.empty()) {
        why = QStringLiteral("%1: no journal lines to assess").arg(dir);
        // With no dates left to assess, the dates given are blamed when there are any; otherwise
        // the folder is.
        return datesGiven ? Problem::Usage : Problem::Folder;
    }

    // The envelope of each assessment date, from the journals of its dates.
    const qint64 first = out.firstDay(), last = out.lastDay();
    // A start hour of 6 gives 21600000 ms, so the span runs from 06:00 of the first date to 06:00
    // after the last date.
    const qint64 startMs = qint64(out.dayStartHour()) * 3600000;
    const qint64 fromLocal = first * kDayMs + startMs, toLocal = (last + 1) * kDayMs + startMs;
    for (qint64 d = first; d <= last; ++d) {
        DayTrace t;
        t.day = d;
        t.startLocalMs = d * kDayMs + startMs;
        // 86400 / 60 = 1440 bins per date, all NaN until a line lands in them.
        const size_t bins = size_t(86400 / t.binS);
        t.min.assign(bins, std::numeric_limits<float>::quiet_NaN());
        t.max = t.min;
        out.traces.push_back(std::move(t));
    }
    std::vector<QString> used;
    for (const QString &path : Journal::files(dir)) {
        const qint64 day = Journal::dayOfFile(path);
        // Journals of the day after the last date are read too, because the last date's span runs
        // into that day.
        if (day < first || day > last + 1)
            continue;
        JournalReader reader(path);
        if (!reader.isJournal())
            continue;
        // A journal is listed as used once it opens as a journal, whether or not any of its lines
        // fall in the span.
        used.push_back(path);
        Sample s;
        while (reader.next(s)) {
            // The cancel flag is checked once every 65536 counted lines, when the low 16 bits of
            // the count are zero.
            if ((++out.lines & 0xffff) == 0 && cancel && cancel->load()) {
                why = QStringLiteral("cancelled");
                return Problem::Cancelled;
            }
            const qint64 local = s.time.localMs();
            if (local < fromLocal || local >= toLocal) {
                // The increment above also counted this line outside the span; taking it back
                // leaves lines counting only lines inside it.
                --out.lines;
                continue;
            }
            // The first and last stamps are over lines of every weighting, compared by UTC.
            if (!out.firstLine || s.time.utcMs < out.firstLine->utcMs)
                out.firstLine = s.time;
            if (!out.lastLine || s.time.utcMs > out.lastLine->utcMs)
                out.lastLine = s.time;
            // Lines of another weighting count in lines and in the first and last stamps, but not
            // in the envelope.
            if (s.weighting != Weighting::A)
                continue;
            DayTrace &t = out.traces[size_t((local - fromLocal) / kDayMs)];
            const size_t bin = size_t((local - t.startLocalMs) / (qint64(t.binS) * 1000));
            // The journal's min and max are in tenths of a dB.
            const float lo = float(s.min()) / 10.0f, hi = float(s.max()) / 10.0f;
            if (std::isnan(t.min[bin]) || lo < t.min[bin])
                t.min[bin] = lo;
            if (std::isnan(t.max[bin]) || hi > t.max[bin])
                t.max[bin] = hi;
            ++t.lines;
        }
    }
    if (out.lines == 0) {
        why = QStringLiteral("%1: no journal lines from %2 to %3")
                  .arg(dir, QString::fromLatin1(MonitorText::dayText(first)), QString::fromLatin1(MonitorText::dayText(last)));
        return datesGiven ? Problem::Usage : Problem::Folder;
    }

    out.events = readEvents(dir, first, last, fromLocal, toLocal, used);
    // Each distinct sampling interval is kept once, in the order the runs give them.
    for (const RunStart &run : MonitorRuns::load(dir, first)) {
        if (std::find(out.intervalsMs.begin(), out.intervalsMs.end(), run.settings.intervalMs) == out.intervalsMs.end())
            out.intervalsMs.push_back(run.settings.intervalMs);
    }
    if (out.taLaerm()) {
        for (const TaLaerm::DayRating &d : out.result.taLaerm) {
            if (d.type != TaLaerm::DayType::Holiday)
                continue;
            const char *name = GermanHolidays::holidayName(MonitorText::dayDate(d.day), o.state);
            // A holiday that the state's calendar does not name is kept with an empty name.
            out.holidays.push_back({d.day, name ? QString::fromUtf8(name) : QString()});
        }
    }
    // The settings files that shape the figures are listed too, when they exist.
    for (const QString &name : {Adjustments::fileName(dir), AssessmentSettings::fileName(dir), BandsFile::fileName(dir)}) {
        if (QFileInfo::exists(name))
            used.push_back(name);
    }
    // Sorting by path gives the file list a fixed order, whatever order the files were collected
    // in.
    std::sort(used.begin(), used.end());
    for (const QString &path : used)
        out.files.push_back(fileEntry(dir, path));
    return Problem::None;
}

} // namespace Report
