#pragma once
// The assessment of a monitoring folder: its journals read day by day (memory does not grow with
// the number of days), the user's adjustments applied, and the rows of the chosen standard, one
// per assessment date in order. Without dates, from the first to the last date with lines (dates
// between without lines get a row of their own); with dates, every date of the range.
// `k352-cli assess` and the monitoring window both compute through here and write through
// AssessmentCsv, so they show the same table.
#include "assess/AssessmentNote.h"
#include "assess/AssessmentOptions.h"

#include <QStringList>
#include <atomic>

namespace Assessment {

struct Result {
    Standard standard = Standard::TaLaerm;
    std::vector<TaLaerm::DayRating> taLaerm;
    std::vector<Lden::DayFigures> lden;
    Lden::AllFigures ldenAll;
    Bands bands;
    QList<Adjustment> adjustments;
    QList<Note> notes; // what a reader of the figures must know
    QString error;     // the folder or its adjustments could not be read; no rows then
    qint64 lines = 0;
    bool cancelled = false;
};

// cancel, when given, is looked at now and then; a cancelled result has no rows.
Result assessFolder(const QString &dir, const Options &options, const std::atomic<bool> *cancel = nullptr);

} // namespace Assessment
