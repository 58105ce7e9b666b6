#pragma once
// The rating levels (Beurteilungspegel) of the German TA Lärm, as the program computes them from
// the hour figures of an assessment day (06:00 to 06:00):
//
// - per clock hour: LAeq_h; LAFTeq_h by the Taktmaximal method (energy mean of the 5 s blocks'
//   maxima); KI_h = LAFTeq_h - LAeq_h, not below 0, not computed when a line of the hour was
//   sampled at an interval over 5 s; KT_h = (the time-weighted level with each line's KT) - LAeq_h;
//   KR_h = 6 dB in the rest periods (06-07, 20-22 on workdays, Saturdays included; 06-09, 13-15,
//   20-22 on Sundays and public holidays) for the areas WA, WR and KUR.
// - an hour under 50 % coverage is missing;
// - Lr_day: 10*lg of the mean over the hours present of 10^((LAeq_h+KI_h+KT_h+KR_h)/10), with the
//   band's LAeq, KI, KT and KR as the energy steps towards it, so that they add up to Lr;
// - Lr_night: the loudest hour present of 22:00 to 06:00 by LAeq_h+KI_h+KT_h;
// - verdicts: Lr and LAFmax as printed (one decimal), rounded half up to whole dB, against the
//   limit (LAFmax against the limit + 30 dB by day, + 20 dB at night).
#include "assess/HourFigures.h"

#include <QStringView>
#include <optional>
#include <vector>

namespace TaLaerm {

enum class Area : quint8 { GI, GE, MU, MI, WA, WR, KUR };
enum class DayType : quint8 { Workday, Sunday, Holiday };
enum class Verdict : quint8 { Ok, Exceeded, Incomplete };
enum class Band : quint8 { Day, Night };

// "GI", "GE", "MU", "MI" (also "MD" and "MK"), "WA", "WR", "KUR", upper or lower case.
std::optional<Area> areaFromCode(QStringView code);
const char *areaCode(Area area);
int dayLimit(Area area);
int nightLimit(Area area);
bool hasRestPeriods(Area area);
const char *dayTypeText(DayType type);
const char *verdictText(Verdict verdict);
const char *bandText(Band band);

// A level in tenths of a dB as printed (rounded half away from zero).
int tenthsOf(double level);

struct HourRating {
    Stamp start, end;
    Band band = Band::Day;
    double coverage = 0;
    bool present = false; // at least 50 % coverage
    std::optional<double> laeq, laftEq, ki, kt;
    double kr = 0;
    std::optional<double> lr; // LAeq + KI + KT (+ KR by day)
    std::optional<double> lafmax;
    double excludedS = 0;
    bool kiUnknown = false; // the hour was sampled at an interval over 5 s
};

struct BandRating {
    double coverage = 0;
    std::optional<double> laeq, ki, kt, kr, lr;
    int limit = 0;
    Verdict verdict = Verdict::Incomplete;
    std::optional<double> lafmax;
    Verdict peak = Verdict::Incomplete;
};

struct DayRating {
    qint64 day = 0; // the assessment date, days since 1970-01-01
    DayType type = DayType::Workday;
    BandRating dayBand, nightBand;
    std::optional<Stamp> nightHour; // the start of the loudest night hour
    double excludedS = 0;
    qint64 leftOut = 0;
    bool kiUnknown = false;
    std::vector<HourRating> hours;
};

DayRating rate(const DayHours &day, Area area, DayType type);

} // namespace TaLaerm
