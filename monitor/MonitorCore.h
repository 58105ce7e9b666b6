#pragma once
// The monitor without its meter link or window: takes samples and connection events, and keeps
// the journal, the period and day statistics, the alarm spells and their files in a folder. The
// sampler on the meter session and the monitoring window only feed it.
#include "monitor/AlarmSpell.h"
#include "monitor/AppendFile.h"
#include "monitor/Bands.h"
#include "monitor/Journal.h"
#include "monitor/MonitorEvent.h"
#include "monitor/RowFiles.h"
#include "monitor/StatisticsStream.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class Clock;

struct MonitorConfig {
    QString dir;
    qint64 intervalMs = 1000;
    int periodS = 900;
    std::optional<int> warnTenths;
    std::optional<int> alarmTenths;
    qint64 holdMs = 0;
    bool compress = true; // the journals of days that are over are gzipped
    // The hours of the day figures' bands; none: those the folder records, else the default.
    std::optional<Bands> bands = std::nullopt;
};

class MonitorCore {
public:
    MonitorCore(MonitorConfig config, Clock &clock);
    ~MonitorCore();

    // Whether a run can start on the folder, without starting it: the folder made when missing
    // and writable; its latest journal, days.csv, bands.csv and the latest periods file readable
    // and the program's; the bands asked for the same as the folder records (else Refused).
    static MonitorError check(const MonitorConfig &config);

    // Each call returns the first file error met; after one the monitor writes nothing more.
    //
    // Checks the folder, repairs the latest journal and takes up the statistics of the last two
    // dates from the journals, so that a period and a day left open by the previous run continue.
    // The periods file of the latest journal's date is rewritten from its journal with this run's
    // period length. A folder of the older form is summarized first.
    MonitorError start(const Stamp &now);
    MonitorError addSample(const Sample &s);
    // One valid live frame's level, at wall time t and monotonic time steadyMs: the warning and
    // alarm spells are judged on every frame once frames come this way (a spell shorter than the
    // sampling interval is seen, its hold and duration measured on the monotonic clock); a
    // caller that gives only samples has them judged on the samples.
    MonitorError addFrame(const Stamp &t, qint64 steadyMs, int tenths);
    // detail: why, when known (a command that holds the port).
    MonitorError connectionLost(const Stamp &t, const QByteArray &detail = {});
    MonitorError connectionResumed(const Stamp &t);
    // Time passes: finishes periods that have ended and syncs the journal when it is due.
    MonitorError tick(const Stamp &now);
    // Closes the open period and day and writes the stop event.
    MonitorError stop(const Stamp &now);

    std::function<void(const MonitorEvent &)> eventOccurred;
    // Every row of a finished period (one per setting of the meter), and again when a late line
    // changed it.
    std::function<void(const FinishedPeriod &)> periodFinished;
    // Every sample written to the journal, and every day whose row days.csv now holds.
    std::function<void(const Sample &)> sampleTaken;
    std::function<void(const FinishedDay &)> dayFinished;

    int journalSyncs() const { return m_journal.syncCount(); }
    // What the start found in the journals it read (lines skipped), for the user.
    const QList<JournalReport> &journalReports() const { return m_journalReports; }
    const Bands &bands() const { return m_bands; }

private:
    MonitorError record(MonitorError e);
    void writeEvent(const MonitorEvent &e);
    void endSpells(const Stamp &t);
    void judgeSpells(const Stamp &t, qint64 steadyMs, int tenths);
    void replay(const Stamp &now);
    StatisticsStream::Need dateNeeded(StatisticsStream::Kind kind, qint64 day);
    void onPeriod(const PeriodRows &p);
    void onDay(const FinishedDay &d);

    MonitorConfig m_config;
    Bands m_bands;
    JournalWriter m_journal;
    AppendFile m_events;
    qint64 m_eventsDay = -1;
    std::unique_ptr<StatisticsStream> m_stats;
    PeriodsFile m_periods;
    DaysFile m_days;
    std::set<qint64> m_ownedPeriods; // dates whose periods file this run has written whole
    qint64 m_seenLocalMs = std::numeric_limits<qint64>::min(); // the latest local time the journals reach
    QList<JournalReport> m_journalReports;
    std::vector<AlarmSpell> m_spells;
    std::optional<Sample> m_last;
    bool m_spellsOnFrames = false;
    bool m_running = false;
    MonitorError m_error;
};
