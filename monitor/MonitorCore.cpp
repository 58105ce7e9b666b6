/*
 * Keeps a monitoring folder's files as samples, frames and connection events arrive. start checks
 * the folder, settles its bands and replays the latest journals into a StatisticsStream before
 * wiring the stream's callbacks to onPeriod, onDay and dateNeeded, which write the periods and
 * days files. Each write's error goes through record, which keeps the first; after it the writing
 * methods skip their work.
 */
#include "monitor/MonitorCore.h"

#include "monitor/Runs.h"
#include "monitor/Summarize.h"

#include <QDir>
#include <algorithm>
#include <QTemporaryFile>
#include <string_view>

namespace {

using Kind = StatisticsStream::Kind;
constexpr qint64 kDayMs = 86400000;

} // namespace

MonitorCore::MonitorCore(MonitorConfig config, Clock &clock)
    : m_config(std::move(config)),
      m_journal(clock, m_config.dir, m_config.compress),
      m_events(clock, MonitorEvents::Header),
      m_periods(m_config.dir),
      m_days(m_config.dir)
{
    // Warning is added before alarm; endSpells walks the list backwards so an alarm ends before
    // its warning.
    if (m_config.warnTenths)
        m_spells.emplace_back("warning", *m_config.warnTenths, m_config.holdMs);
    if (m_config.alarmTenths)
        m_spells.emplace_back("alarm", *m_config.alarmTenths, m_config.holdMs);
}

MonitorCore::~MonitorCore() = default;

MonitorError MonitorCore::check(const MonitorConfig &config)
{
    const QString &dir = config.dir;
    if (!QDir().mkpath(dir))
        return {MonitorError::Kind::WriteFailed, dir, QStringLiteral("the folder cannot be created")};
    {
        // The probe lives in its own block so the temporary file is removed again before the
        // checks go on; opening it proves the folder takes new files.
        QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".monitor-XXXXXX")));
        if (!probe.open())
            return {MonitorError::Kind::WriteFailed, dir, QStringLiteral("the folder cannot be written")};
    }
    std::optional<Bands> recorded;
    if (MonitorError e = BandsFile::read(dir, recorded))
        return e;
    // Refused only when both sides name bands and they differ; a folder without a bands file takes
    // any.
    if (config.bands && recorded && !(*config.bands == *recorded))
        return {MonitorError::Kind::Refused, BandsFile::fileName(dir),
                QStringLiteral("the folder's day figures use the bands %1; give --bands %1, or rebuild the folder "
                               "with `k352-cli summarize %2 --bands %3` first")
                    .arg(QString::fromLatin1(recorded->text()), dir, QString::fromLatin1(config.bands->text()))};
    // The rows are read only to prove the file readable and the program's; the same list is reused
    // for the periods file below.
    QList<QByteArray> rows;
    if (MonitorError e = MonitorFiles::readRows(MonitorFiles::daysFileName(dir), MonitorFiles::DaysHeader, rows))
        return e;
    const QStringList journals = Journal::files(dir);
    if (journals.isEmpty())
        return {};
    const JournalReader latest(journals.last());
    if (latest.state() == JournalReader::State::Unreadable)
        return {MonitorError::Kind::Unreadable, journals.last(), QStringLiteral("cannot be read: ") + latest.report().error};
    if (latest.state() == JournalReader::State::Foreign)
        return {MonitorError::Kind::ForeignFile, journals.last(), QStringLiteral("not a journal of this program; left alone")};
    return MonitorFiles::readRows(MonitorFiles::periodsFileName(dir, Journal::dayOfFile(journals.last())),
                                  MonitorFiles::PeriodsHeader, rows);
}

// Keeps the first error and returns it, so `if (record(x)) return` also returns when an earlier
// call failed even if x succeeded.
MonitorError MonitorCore::record(MonitorError e)
{
    if (e && !m_error)
        m_error = e;
    return m_error;
}

void MonitorCore::onPeriod(const PeriodRows &p)
{
    if (m_error)
        return;
    if (!m_ownedPeriods.count(p.day)) {
        // The first rows of a date in this run: the file gets all the date's finished rows, so
        // that it holds one period length and nothing a part of the lines made.
        QList<PeriodRows> done = m_stats->periodsOf(p.day, true);
        if (record(m_periods.write(p.day, done)))
            return;
        m_ownedPeriods.insert(p.day);
    } else if (record(m_periods.put(p))) {
        return;
    }
    // Callers hear of rows only after the periods file holds them.
    if (periodFinished) {
        for (const QByteArray &row : p.rows)
            periodFinished({p.day, p.start, row});
    }
}

void MonitorCore::onDay(const FinishedDay &d)
{
    // The row is put in memory even after an error; only the commit to days.csv and the callback
    // are skipped.
    m_days.put(d.day, d.row);
    if (!m_error)
        record(m_days.commit());
    if (!m_error && dayFinished)
        dayFinished(d);
}

void MonitorCore::writeEvent(const MonitorEvent &e)
{
    if (m_error)
        return;
    const qint64 day = e.time.localDay();
    // m_eventsDay starts at -1, so the first event opens a file; a new local date moves the events
    // to that date's file.
    if (day != m_eventsDay || !m_events.isOpen()) {
        if (record(m_events.open(MonitorFiles::eventsFileName(m_config.dir, day))))
            return;
        m_eventsDay = day;
    }
    QByteArray line;
    MonitorText::appendStamp(line, e.time);
    line += ',' + e.name + ',' + e.detail;
    if (record(m_events.append(line)))
        return;
    if (eventOccurred)
        eventOccurred(e);
}

// Decides whether the stream may start a date fresh. Example: kind Day, day 3, m_bands.day 7:
// startLocal = 3·86,400,000 + 7·3,600,000 = 284,400,000 ms; if the journals reach no later local
// time, Create.
StatisticsStream::Need MonitorCore::dateNeeded(Kind kind, qint64 day)
{
    // A date beyond every line of the folder starts empty.
    const qint64 startLocal = day * kDayMs + (kind == Kind::Day ? m_bands.day * 3600000LL : 0);
    if (startLocal > m_seenLocalMs)
        return StatisticsStream::Need::Create;
    // A line of a date already written (the clock was set back): the date is taken up again from
    // the journals, this line included.
    StatisticsStream again(m_config.periodS, m_bands);
    // keepOnly limits the fresh stream to this one date while journals of the dates either side
    // are fed in; adopt then replaces the live stream's figures for it.
    again.keepOnly({{kind, day}});
    feedJournals(m_config.dir, again, day - 1, day + 1);
    m_stats->adopt(again, kind, day);
    if (kind == Kind::Periods) {
        // The date counts as owned only once its periods file is rewritten whole.
        if (!m_error && !record(m_periods.write(day, m_stats->periodsOf(day))))
            m_ownedPeriods.insert(day);
    } else if (const auto row = m_stats->dayOf(day)) {
        m_days.put(day, row->row);
        if (!m_error)
            record(m_days.commit());
    }
    return StatisticsStream::Need::Skip;
}

void MonitorCore::replay(const Stamp &now)
{
    const QStringList journals = Journal::files(m_config.dir);
    if (journals.isEmpty())
        return;
    const qint64 latest = Journal::dayOfFile(journals.last());
    if (record(Journal::cutTornLine(journals.last())))
        return;
    // The two latest dates, the date before them only for what its last lines carry over.
    const qint64 today = now.localDay();
    // Example: the latest journal dated today + 1 sets m_seenLocalMs to (today + 2)·kDayMs − 1, so
    // any date up to it counts as written and dateNeeded rebuilds it from the journals.
    if (latest > today) // journals of dates ahead of the clock: what they hold is not taken up
        m_seenLocalMs = (latest + 1) * kDayMs - 1;
    // Only the last two dates are kept, though journals from today − 2 are fed; the first-day
    // limit is lifted again right after.
    m_stats->setFirstDay(today - 1);
    feedJournals(m_config.dir, *m_stats, today - 2, today, [this](const JournalReport &j) {
        if (j.skipped > 0 || j.unreadable() || j.foreign)
            m_journalReports << j;
    });
    m_stats->setFirstDay(std::numeric_limits<qint64>::min());
    m_seenLocalMs = std::max(m_seenLocalMs, m_stats->latestLocalMs());
    // The periods file is rewritten only when the latest journal is of yesterday or today.
    if (latest >= today - 1 && latest <= today) {
        if (record(m_periods.write(latest, m_stats->periodsOf(latest))))
            return;
        m_ownedPeriods.insert(latest);
    }
    // Replayed dates are marked handed out, and their day rows go into days.csv in one commit.
    for (qint64 day : m_stats->heldDays(Kind::Periods))
        m_stats->markHandedOut(Kind::Periods, day);
    for (qint64 day : m_stats->heldDays(Kind::Day)) {
        if (const auto row = m_stats->dayOf(day))
            m_days.put(day, row->row);
        m_stats->markHandedOut(Kind::Day, day);
    }
    record(m_days.commit());
}

MonitorError MonitorCore::start(const Stamp &now)
{
    if (record(check(m_config)))
        return m_error;
    std::optional<Bands> recorded;
    if (record(BandsFile::read(m_config.dir, recorded)))
        return m_error;
    // Bands: those asked for, else those recorded, else the default; a folder without a bands file
    // gets them written.
    m_bands = m_config.bands ? *m_config.bands : recorded ? *recorded : Bands{};
    if (!recorded && record(BandsFile::write(m_config.dir, m_bands)))
        return m_error;
    bool older = false;
    if (record(m_days.load(&older)))
        return m_error;
    if (older) {
        // A folder of the older form: every day is rebuilt once, by this program's rules.
        const SummarizeReport r = summarizeFolder(m_config.dir, m_config.periodS, m_bands);
        m_journalReports << r.journals;
        if (record(r.error) || record(m_days.load()))
            return m_error;
    }
    m_stats = std::make_unique<StatisticsStream>(m_config.periodS, m_bands);
    replay(now);
    if (m_error)
        return m_error;
    m_stats->setLive(true);
    m_stats->periodFinished = [this](const PeriodRows &p) { onPeriod(p); };
    m_stats->dayFinished = [this](const FinishedDay &d) { onDay(d); };
    m_stats->dateNeeded = [this](Kind kind, qint64 day) { return dateNeeded(kind, day); };
    m_stats->beginRun(now.utcMs, m_config.intervalMs);
    m_stats->tick(now);
    m_running = true;
    writeEvent({now, "start", MonitorEvents::startDetail(m_config.intervalMs, m_config.periodS), std::nullopt});
    return m_error;
}

MonitorError MonitorCore::addSample(const Sample &taken)
{
    if (m_error || !m_running)
        return m_error;
    // The energy mean of the frames lies between their extremes; rounded to tenths it may be
    // a tenth outside.
    Sample s = taken;
    // Example: leq 651 with min 652 and max 700 becomes 652; skipped when there are no frames or
    // the extremes are reversed.
    if (s.frames > 0 && s.minTenths <= s.maxTenths)
        s.leqTenths = std::clamp(s.leqTenths, s.minTenths, s.maxTenths);
    // A level the journal cannot hold (outside 0 to 200 dB) is no sample.
    if (!MonitorText::isJournalSample(s))
        return m_error;
    if (record(m_journal.append(s)))
        return m_error;
    m_stats->add(s);
    m_seenLocalMs = std::max(m_seenLocalMs, s.time.localMs());
    if (m_error)
        return m_error;
    if (sampleTaken)
        sampleTaken(s);
    // A change of the meter's weighting or response mid-run.
    auto changed = [&](const char *before, const char *now) {
        if (std::string_view(before) != now)
            writeEvent({s.time, "weighting", QByteArray(before) + "->" + now, s.tenths});
    };
    // Both a weighting and a response change are written as a weighting event, with a detail such
    // as before->now and the sample's level.
    if (m_last) {
        changed(MonitorText::weightingText(m_last->weighting), MonitorText::weightingText(s.weighting));
        changed(MonitorText::responseText(m_last->response), MonitorText::responseText(s.response));
    }
    m_last = s;
    // Spells are judged on samples only until the first frame comes through addFrame; after that
    // only on frames, so no level is judged twice.
    if (!m_spellsOnFrames)
        judgeSpells(s.time, s.time.utcMs, s.tenths);
    return m_error;
}

MonitorError MonitorCore::addFrame(const Stamp &t, qint64 steadyMs, int tenths)
{
    if (m_error || !m_running)
        return m_error;
    m_spellsOnFrames = true;
    judgeSpells(t, steadyMs, tenths);
    return m_error;
}

void MonitorCore::judgeSpells(const Stamp &t, qint64 steadyMs, int tenths)
{
    for (AlarmSpell &spell : m_spells) {
        if (const auto e = spell.add(t, steadyMs, tenths))
            writeEvent(*e);
    }
}

void MonitorCore::endSpells(const Stamp &t)
{
    for (auto it = m_spells.rbegin(); it != m_spells.rend(); ++it) {
        if (const auto e = it->interrupt(t))
            writeEvent(*e);
    }
}

MonitorError MonitorCore::connectionLost(const Stamp &t, const QByteArray &detail)
{
    if (m_error || !m_running)
        return m_error;
    // Spells are interrupted first, so their end events come before the lost event.
    endSpells(t);
    writeEvent({t, "lost", detail, std::nullopt});
    return m_error;
}

MonitorError MonitorCore::connectionResumed(const Stamp &t)
{
    if (m_error || !m_running)
        return m_error;
    writeEvent({t, "resumed", {}, std::nullopt});
    return m_error;
}

MonitorError MonitorCore::tick(const Stamp &now)
{
    if (m_error || !m_running)
        return m_error;
    m_stats->tick(now);
    record(m_journal.syncIfDue());
    return m_error;
}

MonitorError MonitorCore::stop(const Stamp &now)
{
    if (!m_running)
        return m_error;
    // Cleared first so that later calls return at once; stop still runs after an error, with
    // writeEvent then writing nothing.
    m_running = false;
    endSpells(now);
    m_stats->finish();
    if (!m_error)
        record(m_days.commit());
    writeEvent({now, "stop", {}, std::nullopt});
    m_journal.close();
    m_events.close();
    return m_error;
}
