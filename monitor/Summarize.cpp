/*
 * Rebuilds a folder's period and day files from its journals. feedJournals reads the chosen
 * journals on a worker thread through JournalPipe and passes each sample, in order, to a sink.
 * Before each line it announces every run whose start event is at or before that line; if no event
 * comes first, it announces a run of unknown start with an interval guessed from the lines.
 * summarizeFolder feeds every journal to a first stream, writing each period date when it is let
 * go and collecting day rows. Dates that a late line returns to after they were let go are rebuilt
 * by a second stream that keeps only those dates.
 */
#include "monitor/Summarize.h"

#include "monitor/RowFiles.h"
#include "monitor/Runs.h"
#include "monitor/StatisticsStream.h"

#include <QDir>
#include <QFileInfo>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace {

using Kind = StatisticsStream::Kind;

// The interval of lines that no start event names: the smallest gap between the first lines of
// the first journal (a sample is the first frame at least one interval after the one before),
// rounded down to a tenth of a second; else 1 s.
qint64 intervalFromLines(const QString &dir)
{
    // Files are tried in order until one gives a positive gap within its first 1000 lines.
    for (const QString &path : Journal::files(dir)) {
        JournalReader r(path);
        Sample s, prev;
        qint64 smallest = -1;
        for (int i = 0; i < 1000 && r.next(s); ++i) {
            // prev starts as a default sample, so the gap of the first line is ignored by the i >
            // 0 test.
            const qint64 gap = s.time.utcMs - prev.time.utcMs;
            if (i > 0 && gap > 0 && (smallest < 0 || gap < smallest))
                smallest = gap;
            prev = s;
        }
        if (smallest > 0)
            return std::max<qint64>(100, (smallest + 20) / 100 * 100);
    }
    return 1000;
}

// Reads and parses journals on a thread of its own while the caller adds the samples to the
// statistics: the two halves of a rebuild take about as long each. The samples come in batches,
// each file's report after its last batch.
class JournalPipe {
public:
    struct Batch {
        std::vector<Sample> samples;
        std::optional<JournalReport> done; // the file ends with this batch
    };

    // The thread starts during member initialisation, which is why m_thread is declared after the
    // mutex, queue and flags it uses.
    explicit JournalPipe(QStringList paths) : m_thread([this, paths = std::move(paths)] { run(paths); }) {}
    // Setting m_stop wakes a reader blocked in push, which then returns false and ends run.
    // Without it, join would hang when the caller stops reading early.
    ~JournalPipe()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // The next batch; false when every file has been read.
    bool next(Batch &b)
    {
        std::unique_lock lock(m_mutex);
        // Waits for a batch, or for the reader to finish. Queued batches are still handed out
        // after m_finished is set.
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_finished; });
        if (m_queue.empty())
            return false;
        b = std::move(m_queue.front());
        m_queue.pop_front();
        // Taking a batch frees a slot, so this wakes a reader waiting in push.
        m_changed.notify_all();
        return true;
    }

private:
    // Batches hold 32768 samples, and at most three are queued, which bounds the memory used.
    static constexpr size_t kBatch = 1 << 15;
    static constexpr size_t kQueued = 3;

    bool push(Batch &&b)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.size() < kQueued || m_stop; });
        if (m_stop)
            return false;
        m_queue.push_back(std::move(b));
        m_changed.notify_all();
        return true;
    }

    void run(const QStringList &paths)
    {
        for (const QString &path : paths) {
            JournalReader reader(path);
            Batch b;
            b.samples.reserve(kBatch);
            Sample s;
            while (reader.next(s)) {
                b.samples.push_back(s);
                if (b.samples.size() == kBatch) {
                    // A false return means the pipe is being destroyed, so reading stops without
                    // marking finished.
                    if (!push(std::move(b)))
                        return;
                    b = Batch{};
                    b.samples.reserve(kBatch);
                }
            }
            // The file's last batch may hold no samples, but it still carries the report, so each
            // report follows all of its file's samples.
            b.done = reader.report();
            if (!push(std::move(b)))
                return;
        }
        // m_finished is set only after every push, so next returns false only once the queue is
        // drained.
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue;
    bool m_stop = false;
    bool m_finished = false;
    std::thread m_thread; // last: it starts with everything above in place
};

} // namespace

qint64 folderIntervalMs(const QString &dir)
{
    const QList<RunStart> runs = MonitorRuns::load(dir);
    // The first start event's interval wins; only a folder with no start events falls back to
    // measuring its lines.
    return runs.isEmpty() ? intervalFromLines(dir) : runs.first().settings.intervalMs;
}

bool SummarizeReport::unreadable() const
{
    return std::any_of(journals.begin(), journals.end(), [](const JournalReport &j) { return j.unreadable(); });
}

void feedJournals(const QString &dir, const JournalSink &sink, qint64 fromDay, qint64 toDay)
{
    const QList<RunStart> runs = MonitorRuns::load(dir, fromDay);
    // next indexes the first run start not yet announced; runs are loaded from fromDay onwards.
    qsizetype next = 0;
    bool started = false;
    QStringList paths;
    for (const QString &path : Journal::files(dir)) {
        const qint64 day = Journal::dayOfFile(path);
        // Journals are selected by the date in their file name, both bounds included.
        if (day >= fromDay && day <= toDay)
            paths << path;
    }
    JournalPipe pipe(paths);
    JournalPipe::Batch batch;
    // stop is checked between batches, so up to one batch is still fed after it turns true.
    while (!(sink.stop && sink.stop()) && pipe.next(batch)) {
        for (const Sample &s : batch.samples) {
            // Every start event at or before this line is announced in order, even several between
            // two lines.
            while (next < runs.size() && s.time.utcMs >= runs[next].utcMs) {
                sink.runBegins(runs[next].utcMs, runs[next].settings.intervalMs);
                ++next;
                started = true;
            }
            // Lines before the first start event belong to a run whose start is unknown.
            if (!started) {
                sink.runBegins(std::nullopt, intervalFromLines(dir));
                started = true;
            }
            sink.line(s);
        }
        if (batch.done && sink.fileDone)
            sink.fileDone(*batch.done);
    }
}

void feedJournals(const QString &dir, StatisticsStream &stream, qint64 fromDay, qint64 toDay,
                  const std::function<void(const JournalReport &)> &fileDone)
{
    JournalSink sink;
    sink.runBegins = [&](std::optional<qint64> start, qint64 intervalMs) { stream.beginRun(start, intervalMs); };
    sink.line = [&](const Sample &s) { stream.add(s); };
    sink.fileDone = fileDone;
    feedJournals(dir, sink, fromDay, toDay);
}

SummarizeReport summarizeFolder(const QString &dir, int periodS, std::optional<Bands> bands)
{
    SummarizeReport report;
    if (!bands) {
        // A read error ends the summary. If no bands are found, the defaults are used and written
        // back.
        if ((report.error = BandsFile::read(dir, bands)))
            return report;
    }
    if (!bands)
        bands = Bands{};
    if ((report.error = BandsFile::write(dir, *bands)))
        return report;
    DaysFile daysFile(dir);
    if ((report.error = daysFile.load()))
        return report;

    std::set<std::pair<Kind, qint64>> left, dirty;
    std::set<qint64> periodsWritten, protectedPeriods, protectedDays;
    std::map<qint64, QByteArray> dayRows;
    PeriodsFile periodsFile(dir);

    auto attach = [&](StatisticsStream &stream) {
        // Day rows are collected for a single commit later. A period date is written as soon as it
        // leaves, unless an unreadable journal protects it or an error has already occurred.
        stream.dateLeaving = [&](Kind kind, qint64 day) {
            left.insert({kind, day});
            if (kind == Kind::Day) {
                if (const auto row = stream.dayOf(day))
                    dayRows[day] = row->row;
            } else if (!protectedPeriods.count(day) && !report.error) {
                report.error = periodsFile.write(day, stream.periodsOf(day));
                periodsWritten.insert(day);
            }
        };
    };
    StatisticsStream first(periodS, *bands);
    attach(first);
    // A line that comes back to a date already let go (a line out of time order) has it looked at
    // again afterwards, with all its lines.
    first.dateNeeded = [&](Kind kind, qint64 day) {
        // The date is skipped for the rest of this pass and rebuilt in the second pass.
        if (left.count({kind, day})) {
            dirty.insert({kind, day});
            return StatisticsStream::Need::Skip;
        }
        return StatisticsStream::Need::Create;
    };
    feedJournals(dir, first, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                 [&](const JournalReport &j) {
                     report.samples += j.samples;
                     if (j.foreign)
                         report.foreign << j.path;
                     // The previous date is protected too, because its assessment day runs into
                     // this date up to the start of this date's day band.
                     if (j.unreadable()) {
                         const qint64 day = Journal::dayOfFile(j.path);
                         protectedPeriods.insert(day);
                         protectedDays.insert(day);
                         protectedDays.insert(day - 1);
                     }
                     if (j.foreign || j.unreadable() || j.skipped > 0)
                         report.journals << j;
                 });
    first.finish();
    if (!dirty.empty() && !report.error) {
        // The second stream re-reads every journal but keeps only the dirty dates. Its dateLeaving
        // overwrites their period files and their entries in dayRows.
        StatisticsStream second(periodS, *bands);
        second.keepOnly(dirty);
        attach(second);
        feedJournals(dir, second);
        second.finish();
    }
    if (report.error)
        return report;

    for (const auto &[day, row] : dayRows) {
        // Protected day rows are not written, but they still count towards report.days.
        if (!protectedDays.count(day))
            daysFile.put(day, row);
    }
    report.days = int(dayRows.size());
    if ((report.error = daysFile.commit()))
        return report;

    std::set<qint64> journalDays;
    for (const QString &path : Journal::files(dir))
        journalDays.insert(Journal::dayOfFile(path));
    // A periods file whose name starts with a valid ISO date, and that was neither rewritten nor
    // backed by a journal, is reported as left alone.
    for (const QString &name : QDir(dir).entryList({QStringLiteral("*.periods.csv")}, QDir::Files, QDir::Name)) {
        const QDate date = QDate::fromString(name.left(10), Qt::ISODate);
        if (date.isValid() && !periodsWritten.count(MonitorText::dayOfDate(date)) && !journalDays.count(MonitorText::dayOfDate(date)))
            report.leftAlone << dir + '/' + name;
    }
    // Rows already in the days file with no new row and no journal stay, and are reported as kept.
    for (qint64 day : daysFile.days()) {
        if (!dayRows.count(day) && !journalDays.count(day) && !protectedDays.count(day))
            report.keptDays << QString::fromLatin1(MonitorText::dayText(day));
    }
    return report;
}
