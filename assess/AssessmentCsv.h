#pragma once
// An assessment as CSV: a header line, commas, a point as decimal separator, levels with one
// decimal, times in ISO 8601 with their offset; an empty field where a figure does not exist.
//
// TA Lärm, one row per date: date,day_type,coverage_day,LAeq_day,KI_day,KT_day,KR_day,Lr_day,
//   limit_day,verdict_day,LAFmax_day,peak_day,night_hour,coverage_night,LAeq_night,KI_night,
//   KT_night,Lr_night,limit_night,verdict_night,LAFmax_night,peak_night,excluded_s,
//   left_out_samples
// TA Lärm by hour: start,end,band,coverage,LAeq,LAFTeq,KI,KT,KR,Lr,LAFmax,excluded_s
// Lden: date,Lday,Levening,Lnight,Lden,day_coverage,evening_coverage,night_coverage,excluded_s
//   and a last row `all`.
#include "assess/Assessment.h"

#include <QByteArray>
#include <QList>

namespace AssessmentCsv {
QByteArray header(Assessment::Standard standard, bool hours);
// The rows without line ends.
QList<QByteArray> rows(const Assessment::Result &result, bool hours);
// Header and rows, each line ended by LF.
QByteArray text(const Assessment::Result &result, bool hours);
} // namespace AssessmentCsv
