#pragma once
// Rebuilds a monitoring folder's periods files and days.csv from its journals, with any period
// length and any bands. Events are not rebuilt: they stay as written. Files that the program did
// not write are left alone and never read as journals.
#include "monitor/Bands.h"
#include "monitor/Journal.h"
#include "monitor/MonitorError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <optional>

class StatisticsStream;

struct SummarizeReport {
    int days = 0;          // day rows computed
    qint64 samples = 0;
    QList<JournalReport> journals; // the journals with something to say: foreign, unreadable, lines skipped
    QStringList foreign;           // journal-named files that are not journals
    QStringList leftAlone;         // periods files whose journal is gone, left as they were
    QStringList keptDays;          // dates whose days.csv row was left as it was, no journal of theirs read
    MonitorError error;            // a file that could not be written

    bool unreadable() const;
};

// The sampling interval of the folder: from the first start event that names it, else from the
// smallest gap between the first lines of the first journal, else 1 s.
qint64 folderIntervalMs(const QString &dir);

// Where the lines of the journals go: each run's start (its time when a start event gives it, and
// its interval) before its first line, every line in the order it was written, each journal's
// report after its last line. stop is asked between batches of lines.
struct JournalSink {
    std::function<void(std::optional<qint64> startUtc, qint64 intervalMs)> runBegins;
    std::function<void(const Sample &)> line;
    std::function<void(const JournalReport &)> fileDone;
    std::function<bool()> stop;
};

// Reads the journals of [fromDay, toDay] on a thread of its own, oldest first, into sink.
void feedJournals(const QString &dir, const JournalSink &sink, qint64 fromDay = std::numeric_limits<qint64>::min(),
                  qint64 toDay = std::numeric_limits<qint64>::max());

// Feeds the lines of the journals of [fromDay, toDay] into stream in the order they were written,
// starting each run as the folder's start events say. fileDone gets every journal's report.
void feedJournals(const QString &dir, StatisticsStream &stream, qint64 fromDay = std::numeric_limits<qint64>::min(),
                  qint64 toDay = std::numeric_limits<qint64>::max(),
                  const std::function<void(const JournalReport &)> &fileDone = {});

// Without bands, the folder's (bands.csv) or the default ones; the bands used are recorded in the
// folder. A journal that cannot be read leaves its day's periods file and the days.csv rows of its
// date and the date before (whose night runs into it) as they were.
SummarizeReport summarizeFolder(const QString &dir, int periodS, std::optional<Bands> bands = std::nullopt);
