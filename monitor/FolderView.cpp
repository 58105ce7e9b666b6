/*
 * Builds a window's picture of a monitoring folder. days lists the dated journals, showDay loads
 * one day (its journal into a DayEnvelope, its periods, events and days.csv), and refresh later
 * picks up what changed. JournalTail reads a journal piecewise by keeping its byte offset and line
 * number between reads, so the latest day is followed without rereading. The latest day's samples
 * also feed an open StatisticsStream through track, and openPeriodRow reports that stream's
 * current period. refresh follows a journal only once showDay has set the tail path.
 */
#include "monitor/FolderView.h"

#include "monitor/GzipFile.h"
#include "monitor/Journal.h"
#include "monitor/RowFiles.h"
#include "monitor/Runs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
const QByteArray &kEventsHeader = MonitorEvents::Header;
} // namespace

namespace MonitorFolder {

std::vector<qint64> days(const QString &dir)
{
    std::vector<qint64> out;
    for (const QString &path : Journal::files(dir)) {
        // A journal's name starts with its date in ISO form, ten characters long; names whose
        // start is no valid date are left out.
        const QDate d = QDate::fromString(QFileInfo(path).fileName().left(10), Qt::ISODate);
        if (d.isValid())
            out.push_back(MonitorText::dayOfDate(d));
    }
    return out;
}

bool isFolderFile(const QString &path)
{
    static const QRegularExpression dayFile(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\.(samples|periods|events)\\.csv$"));
    const QString name = QFileInfo(path).fileName();
    QByteArray header, older;
    // Picks the header a file of this kind should start with, and the older header it may start
    // with instead; any other name is not a folder file.
    if (name == QLatin1String("days.csv")) {
        header = MonitorFiles::DaysHeader;
        older = MonitorFiles::OlderDaysHeader;
    } else if (const auto m = dayFile.match(name); m.hasMatch()) {
        header = m.captured(1) == QLatin1String("samples") ? Journal::Header
                 : m.captured(1) == QLatin1String("periods") ? MonitorFiles::PeriodsHeader
                                                             : kEventsHeader;
        older = m.captured(1) == QLatin1String("samples") ? Journal::OlderHeader : MonitorFiles::olderHeader(header);
    } else {
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Reads at most header.size()+1 bytes, enough for the header and its newline, so a longer
    // first line cannot match.
    const QByteArray first = f.readLine(header.size() + 2);
    return first == header + '\n' || (!older.isEmpty() && first == older + '\n');
}

CsvRows readRows(const QString &path, const QByteArray &header)
{
    QList<QByteArray> lines;
    CsvRows rows;
    // A file that cannot be read, or is not the program's, gives no rows rather than an error.
    if (MonitorFiles::readRows(path, header, lines))
        return rows;
    // Rows of the older form have fewer columns.
    const int fields = int(header.count(',')) + 1;
    const QByteArray older = MonitorFiles::olderHeader(header);
    const int olderFields = older.isEmpty() ? fields : int(older.count(',')) + 1;
    for (const QByteArray &line : std::as_const(lines)) {
        QList<QByteArray> f = line.split(',');
        // Example: header "a,b,c" keeps rows of 3 fields, or of the older header's count; a row
        // with any other count is dropped.
        if (f.size() == fields || f.size() == olderFields)
            rows << f;
    }
    return rows;
}

std::optional<std::pair<int, qint64>> startSettings(const CsvRows &events)
{
    // Searched from the last row back, so the latest start event wins; a start row whose detail
    // does not parse is passed over.
    for (auto it = events.crbegin(); it != events.crend(); ++it) {
        if (it->size() != 3 || it->at(1) != "start")
            continue;
        if (const auto s = MonitorEvents::parseStartDetail(it->at(2)))
            return std::pair{s->periodS, s->intervalMs};
    }
    return std::nullopt;
}

} // namespace MonitorFolder

void DayEnvelope::reset(qint64 day, int binS)
{
    m_day = day;
    // A binS below 1 would divide by zero, so it is raised to 1.
    m_binS = std::max(1, binS);
    // 25 hours: the hour that repeats when summer time ends lies on the same local clock times,
    // but a bin past 24:00 costs nothing.
    const size_t n = size_t((86400 + m_binS - 1) / m_binS);
    // NaN marks an empty bin, which add tests for before comparing.
    m_min.assign(n, std::numeric_limits<float>::quiet_NaN());
    m_max.assign(n, std::numeric_limits<float>::quiet_NaN());
    m_samples = 0;
}

void DayEnvelope::add(const Sample &s)
{
    if (s.time.localDay() != m_day)
        return;
    // Example: with 30 s bins, a sample at 07:00:15 local time (25215000 ms) falls in bin 840.
    const size_t bin = size_t(s.time.localMsOfDay() / (qint64(m_binS) * 1000));
    if (bin >= m_min.size())
        return;
    // The extremes of every frame the line stands for.
    const float low = float(s.min()) / 10.0f, high = float(s.max()) / 10.0f;
    float &lo = m_min[bin], &hi = m_max[bin];
    if (std::isnan(lo) || low < lo)
        lo = low;
    if (std::isnan(hi) || high > hi)
        hi = high;
    ++m_samples;
}

bool JournalTail::read(const std::function<void(const Sample &)> &f)
{
    const bool compressed = m_path.endsWith(GzipFile::Suffix);
    if (compressed && m_line > 0)
        return true; // a compressed day is complete: read once
    if (!compressed && QFileInfo(m_path).size() < m_offset) {
        // Replaced by a shorter file: read it again.
        m_offset = m_line = 0;
        m_report = {};
    }
    // The reader resumes at the saved offset and line number, so only lines after the last read
    // are handed on.
    JournalReader reader(m_path, m_offset, m_line);
    if (reader.state() == JournalReader::State::Foreign) {
        m_report.foreign = true;
        // A foreign file is not read and the saved offset stays, so the next read tries again from
        // the same place.
        return false;
    }
    // A missing file is no error, since the day may have no journal yet.
    if (reader.state() == JournalReader::State::Unreadable && QFileInfo::exists(m_path))
        m_report.error = reader.report().error;
    Sample s;
    while (reader.next(s))
        f(s);
    if (reader.state() == JournalReader::State::Unreadable && !reader.report().error.isEmpty())
        m_report.error = reader.report().error;
    // A line still being written waits for its end.
    m_offset = reader.offset();
    m_line = reader.lineNumber();
    const JournalReport &r = reader.report();
    m_report.path = m_path;
    m_report.samples += r.samples;
    // firstSkipped is kept from the first read that skipped any line, across all reads of this
    // file.
    if (r.skipped > 0 && m_report.skipped == 0)
        m_report.firstSkipped = r.firstSkipped;
    m_report.skipped += r.skipped;
    return true;
}

FolderView::FolderView(QString dir, int periodS, qint64 intervalMs)
    : m_dir(std::move(dir)), m_periodS(periodS), m_intervalMs(intervalMs)
{
    // The envelope starts on today with 30 s bins until showDay picks the day and the bin size.
    m_envelope.reset(Stamp::now().localDay(), 30);
}

FolderView::~FolderView() = default;

void FolderView::restartOpenPeriod()
{
    // Builds a fresh stream with the current period length and bands, begun at m_runStart;
    // whatever the old stream held is dropped.
    m_open = std::make_unique<StatisticsStream>(m_periodS, m_bands);
    m_open->beginRun(m_runStart, m_intervalMs);
}

void FolderView::track(const Sample &s)
{
    // The stream is created on the first sample if showDay has not created it.
    if (!m_open)
        restartOpenPeriod();
    m_open->add(s);
    m_last = s;
    ++m_samplesRead;
}

void FolderView::showDay(std::optional<qint64> day)
{
    m_days = MonitorFolder::days(m_dir);
    // The day shown is the one asked for, else the latest with a journal, else today.
    const qint64 d = day ? *day : m_days.empty() ? Stamp::now().localDay() : m_days.back();
    m_events = MonitorFolder::readRows(MonitorFiles::eventsFileName(m_dir, d), kEventsHeader);
    // The run in force: the last start event of the day or, without one, of the days before.
    const QList<RunStart> runs = MonitorRuns::load(m_dir, d);
    // The run's settings are taken only while no journal is tailed. Later loads of other days
    // therefore leave the period length and interval of the open period alone.
    if (const auto run = runs.isEmpty() ? std::nullopt : std::optional<RunStart>(runs.last()); run && m_tailPath.isEmpty()) {
        m_periodS = run->settings.periodS;
        m_intervalMs = run->settings.intervalMs;
        m_runStart = run->utcMs;
    }
    // Bands are taken only when bands.csv reads without error and records some; otherwise the
    // bands held so far stay.
    if (std::optional<Bands> recorded; !BandsFile::read(m_dir, recorded) && recorded)
        m_bands = *recorded;
    // Bins of at least two intervals, so that a run without gaps draws without gaps.
    m_envelope.reset(d, int(std::max<qint64>(30, (2 * m_intervalMs + 999) / 1000)));
    const QString path = Journal::existingFile(m_dir, d);
    const bool latest = m_days.empty() || d >= m_days.back();
    // The latest day becomes the tail only when it is a different file and the view either follows
    // another writer or has no tail yet. Any other day is read once into the envelope through a
    // throwaway JournalTail, which leaves the followed tail and its open period alone.
    if (latest && path != m_tailPath && (m_following || m_tailPath.isEmpty())) {
        m_tail = JournalTail(path);
        m_tailPath = path;
        // The open period restarts unless the last sample already lies on this day.
        if (!m_last || m_last->time.localDay() != d)
            restartOpenPeriod();
        m_tail.read([this](const Sample &s) {
            m_envelope.add(s);
            track(s);
        });
        m_report = m_tail.report();
    } else {
        JournalTail other(path);
        other.read([this](const Sample &s) { m_envelope.add(s); });
        m_report = other.report();
    }
    m_periods = MonitorFolder::readRows(MonitorFiles::periodsFileName(m_dir, d), MonitorFiles::PeriodsHeader);
    m_dayRows = MonitorFolder::readRows(MonitorFiles::daysFileName(m_dir), MonitorFiles::DaysHeader);
    // The seen stamps are cleared and then set from the files now on disk, so the next refresh
    // rereads only files changed after this load.
    for (Stamped *seen : {&m_periodsSeen, &m_eventsSeen, &m_daysSeen})
        *seen = {};
    changed(MonitorFiles::periodsFileName(m_dir, d), m_periodsSeen);
    changed(MonitorFiles::eventsFileName(m_dir, d), m_eventsSeen);
    changed(MonitorFiles::daysFileName(m_dir), m_daysSeen);
}

void FolderView::addSample(const Sample &s)
{
    if (s.time.localDay() == m_envelope.day())
        m_envelope.add(s);
    track(s);
}

bool FolderView::changed(const QString &path, Stamped &seen) const
{
    const QFileInfo info(path);
    // A missing file is stamped with a null time and size -1, so its appearing or vanishing both
    // count as a change.
    const Stamped now{info.exists() ? info.lastModified() : QDateTime(), info.exists() ? info.size() : -1};
    if (now.modified == seen.modified && now.size == seen.size)
        return false;
    seen = now;
    return true;
}

int FolderView::refresh(bool follow)
{
    int mask = Nothing;
    const std::vector<qint64> days = MonitorFolder::days(m_dir);
    if (days != m_days) {
        const bool wasLatest = showingLatest();
        // A new day means one later than the last known day, not merely a changed list.
        const bool newDay = !days.empty() && (m_days.empty() || days.back() > m_days.back());
        m_days = days;
        mask |= DayList;
        // The old tail is drained before showDay replaces it. Its samples go only to the open
        // period, since the envelope is about to be reset.
        if (newDay && follow && !m_tailPath.isEmpty())
            m_tail.read([this](const Sample &s) { track(s); }); // the rest of the day before
        // Only a view on the latest day moves to the new one; a view on an older day stays and
        // reports just the longer list.
        if (newDay && wasLatest) {
            showDay(days.back());
            return mask | Samples | Periods | Events | Days;
        }
    }
    if (follow && !m_tailPath.isEmpty()) {
        bool any = false;
        m_tail.read([&](const Sample &s) {
            // Samples from past the shown day still feed the open period but not the envelope.
            if (s.time.localDay() == m_envelope.day())
                m_envelope.add(s);
            track(s);
            any = true;
        });
        // The shown report is replaced only when the skip count moved and the tail is the shown
        // day's journal.
        if (m_tail.report().skipped != m_report.skipped && m_tailPath == Journal::fileName(m_dir, m_envelope.day()))
            m_report = m_tail.report();
        if (any)
            mask |= Samples;
    }
    const qint64 d = m_envelope.day();
    // Each of the three files is reread only when its time or size differs from the stamp seen
    // last.
    if (changed(MonitorFiles::periodsFileName(m_dir, d), m_periodsSeen)) {
        m_periods = MonitorFolder::readRows(MonitorFiles::periodsFileName(m_dir, d), MonitorFiles::PeriodsHeader);
        mask |= Periods;
    }
    if (changed(MonitorFiles::eventsFileName(m_dir, d), m_eventsSeen)) {
        m_events = MonitorFolder::readRows(MonitorFiles::eventsFileName(m_dir, d), kEventsHeader);
        mask |= Events;
    }
    if (changed(MonitorFiles::daysFileName(m_dir), m_daysSeen)) {
        m_dayRows = MonitorFolder::readRows(MonitorFiles::daysFileName(m_dir), MonitorFiles::DaysHeader);
        mask |= Days;
    }
    return mask;
}

void FolderView::tick(const Stamp &now)
{
    if (m_open)
        m_open->tick(now);
}

QByteArray FolderView::openPeriodRow() const
{
    const QList<QByteArray> rows = m_open ? m_open->openPeriodRows() : QList<QByteArray>();
    if (rows.isEmpty() || !m_last)
        return {};
    // The row of the meter's setting now.
    const QByteArray setting = QByteArray(",") + MonitorText::weightingText(m_last->weighting) + ','
        + MonitorText::responseText(m_last->response);
    for (const QByteArray &r : rows) {
        // The stream may hold one row per setting. The row ending in the last sample's weighting
        // and response is preferred, else the last row.
        if (r.endsWith(setting))
            return r;
    }
    return rows.last();
}
