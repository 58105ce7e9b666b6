/*
 * Computes the TA Lärm rating of one assessment day. `rate` goes through the day's hours once. It
 * builds a `HourRating` for each hour and adds up per-band sums: covered time, hour count, hours
 * present, the largest maximum and the unknown-KI flag. It also adds up the day band's four
 * cumulative energy steps. A second pass over the finished hour list picks the loudest night hour.
 * A last loop turns each band's sums into coverage, a peak verdict and levels: the day band from
 * the energy means, the night band from that single hour. The area table is looked up by the
 * `Area` value.
 */
#include "assess/TaLaerm.h"

#include <algorithm>
#include <cmath>

namespace TaLaerm {

namespace {

// Rows of `kAreas` must stay in the order of `Area`: `areaFromCode` returns Area(i) and the limit
// lookups index by int(area).
struct AreaFacts {
    const char *code;
    int day, night;
};
// Immissionsrichtwerte outside buildings, dB(A).
constexpr AreaFacts kAreas[] = {{"GI", 70, 70}, {"GE", 65, 50}, {"MU", 63, 45}, {"MI", 60, 45},
                                {"WA", 55, 40}, {"WR", 50, 35}, {"KUR", 45, 35}};

// Local hours 6 to 21 belong to the day band; hours 22 to 5 belong to the night band.
constexpr int kDayStart = 6, kNightStart = 22;
constexpr double kRestAdjustment = 6.0;

bool restHour(int hour, DayType type)
{
    // Hours 6, 20 and 21 are rest hours on every day type; on Sundays and holidays hours 7, 8, 13
    // and 14 are rest hours as well.
    if (hour == 6 || hour == 20 || hour == 21)
        return true;
    return type != DayType::Workday && (hour == 7 || hour == 8 || hour == 13 || hour == 14);
}

// Whole dB of a level as printed: one decimal, then half up.
int wholeDb(double level)
{
    const int t = tenthsOf(level);
    // Rounds half upward on whole tenths: 55.5 gives 555 tenths, then 56; 55.4 gives 55; -2.5
    // gives -25 tenths, then -2.
    return t >= 0 ? (t + 5) / 10 : -((-t + 4) / 10);
}

// A verdict on a figure that can only grow with the hours missing (a maximum): an exceedance
// found stands; otherwise the band must be complete to be ok.
Verdict maximumVerdict(std::optional<double> level, int limit, bool complete)
{
    // More hours can only raise a maximum, so an exceedance found in an incomplete band is final.
    if (level && wholeDb(*level) > limit)
        return Verdict::Exceeded;
    return complete ? Verdict::Ok : Verdict::Incomplete;
}

} // namespace

std::optional<Area> areaFromCode(QStringView code)
{
    // "MD" and "MK" are checked first and share the MI limits.
    if (code.compare(QLatin1String("MD"), Qt::CaseInsensitive) == 0 || code.compare(QLatin1String("MK"), Qt::CaseInsensitive) == 0)
        return Area::MI;
    for (int i = 0; i < int(std::size(kAreas)); ++i) {
        if (code.compare(QLatin1String(kAreas[i].code), Qt::CaseInsensitive) == 0)
            return Area(i);
    }
    return std::nullopt;
}

const char *areaCode(Area area) { return kAreas[int(area)].code; }
int dayLimit(Area area) { return kAreas[int(area)].day; }
int nightLimit(Area area) { return kAreas[int(area)].night; }
bool hasRestPeriods(Area area) { return area == Area::WA || area == Area::WR || area == Area::KUR; }

const char *dayTypeText(DayType type)
{
    switch (type) {
    case DayType::Workday: return "workday";
    case DayType::Sunday: return "sunday";
    case DayType::Holiday: return "holiday";
    }
    // This is reached only for a value outside the enum.
    return "";
}

const char *verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Ok: return "ok";
    case Verdict::Exceeded: return "exceeded";
    case Verdict::Incomplete: return "incomplete";
    }
    return "";
}

const char *bandText(Band band) { return band == Band::Day ? "day" : "night"; }

// `lround` rounds half away from zero: 55.45 becomes 554.5, then 555 tenths (when the product is
// exact).
int tenthsOf(double level) { return int(std::lround(level * 10.0)); }

DayRating rate(const DayHours &day, Area area, DayType type)
{
    DayRating out;
    out.day = day.day;
    out.type = type;
    out.leftOut = day.leftOut;
    out.dayBand.limit = dayLimit(area);
    out.nightBand.limit = nightLimit(area);

    struct Sums {
        qint64 coveredMs = 0, lengthMs = 0;
        int hours = 0, present = 0;
        bool kiUnknown = false;
        std::optional<int> maxTenths;
    } sums[2];
    // Energy steps of the day band: LAeq, + KI, + KT, + KR.
    double steps[4] = {0, 0, 0, 0};
    const HourRating *loudest = nullptr;

    for (const HourFigures &h : day.hours) {
        HourRating r;
        r.start = h.start();
        r.end = h.end();
        const int hour = h.localHour();
        r.band = hour >= kDayStart && hour < kNightStart ? Band::Day : Band::Night;
        r.coverage = std::min(100.0, h.coverage());
        // Comparing twice the covered time with the hour length avoids a division; exactly half an
        // hour still counts as present.
        r.present = h.coveredMs * 2 >= HourFigures::LengthMs && !h.energy.empty();
        r.excludedS = double(h.excludedMs) / 1000.0;
        r.laeq = h.leq();
        r.laftEq = h.taktMaxLeq();
        r.kiUnknown = h.longInterval;
        // KI is set only when both levels exist and the hour had no long interval; a negative
        // difference is clipped to 0.
        if (r.laeq && r.laftEq && !r.kiUnknown)
            r.ki = std::max(0.0, *r.laftEq - *r.laeq);
        if (const auto rated = h.ratedLeq(); rated && r.laeq)
            r.kt = *rated - *r.laeq;
        if (h.hasMax)
            r.lafmax = h.maxTenths / 10.0;
        r.kr = r.band == Band::Day && hasRestPeriods(area) && restHour(hour, type) ? kRestAdjustment : 0.0;
        if (r.laeq)
            r.lr = *r.laeq + r.ki.value_or(0) + r.kt.value_or(0) + r.kr;

        Sums &s = sums[int(r.band)];
        s.coveredMs += std::min(h.coveredMs, HourFigures::LengthMs);
        s.lengthMs += HourFigures::LengthMs;
        ++s.hours;
        if (h.hasMax)
            s.maxTenths = std::max(s.maxTenths.value_or(h.maxTenths), h.maxTenths);
        out.excludedS += r.excludedS;
        out.hours.push_back(r);
        // An hour under half covered stays listed and counts towards coverage and `hours`, but
        // adds nothing to the levels or to the unknown-KI flags.
        if (!r.present)
            continue;
        ++s.present;
        s.kiUnknown = s.kiUnknown || r.kiUnknown;
        out.kiUnknown = out.kiUnknown || r.kiUnknown;
        if (r.band == Band::Day) {
            double level = *r.laeq;
            steps[0] += energyOfLevel(level);
            // The steps build on one another: LAeq 50, KI 2, KT 3, KR 6 gives the energies of 50,
            // 52, 55 and 61 dB.
            steps[1] += energyOfLevel(level += r.ki.value_or(0));
            steps[2] += energyOfLevel(level += r.kt.value_or(0));
            steps[3] += energyOfLevel(level += r.kr);
        }
    }
    // The loudest night hour: the first of equal ones. Looked for once the list stands, so that
    // the pointer stays valid.
    for (const HourRating &r : out.hours) {
        // The strict comparison keeps the earliest of equally loud hours.
        if (r.band == Band::Night && r.present && (!loudest || *r.lr > *loudest->lr))
            loudest = &r;
    }

    for (int b = 0; b < 2; ++b) {
        BandRating &band = b == 0 ? out.dayBand : out.nightBand;
        const Sums &s = sums[b];
        band.coverage = s.lengthMs > 0 ? 100.0 * double(s.coveredMs) / double(s.lengthMs) : 0.0;
        if (s.maxTenths)
            band.lafmax = *s.maxTenths / 10.0;
        // The band is complete only if it has at least one hour and every hour is present.
        const bool complete = s.hours > 0 && s.present == s.hours;
        band.peak = maximumVerdict(band.lafmax, band.limit + (b == 0 ? 30 : 20), complete);
        if (b == 0 && s.present > 0) {
            double level[4];
            for (int i = 0; i < 4; ++i)
                level[i] = levelOfEnergy(steps[i] / s.present);
            band.laeq = level[0];
            // KI stays empty if any present day hour had an unknown KI; KT and KR are still the
            // differences between neighbouring steps.
            if (!s.kiUnknown)
                band.ki = level[1] - level[0];
            // Taking differences of successive energy means makes LAeq + KI + KT + KR sum to Lr.
            band.kt = level[2] - level[1];
            band.kr = level[3] - level[2];
            band.lr = level[3];
            // An energy mean can fall as well as rise with more hours, so any gap makes the
            // verdict Incomplete, whatever the level.
            band.verdict = !complete ? Verdict::Incomplete
                           : wholeDb(*band.lr) > band.limit ? Verdict::Exceeded
                                                            : Verdict::Ok;
        } else if (b == 1 && loudest) {
            band.laeq = loudest->laeq;
            band.ki = loudest->ki;
            band.kt = loudest->kt;
            band.lr = loudest->lr;
            out.nightHour = loudest->start;
            band.verdict = maximumVerdict(band.lr, band.limit, complete);
        }
    }
    return out;
}

} // namespace TaLaerm
