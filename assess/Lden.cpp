/*
 * Rates noise by the Lden indicators: `rate` sorts a day's hours into the three bands by each
 * hour's local hour, then adds up each band's time-weighted energy, its covered time and its
 * nominal length. `finishBand` turns those sums into a coverage percentage and a level. `ldenOf`
 * forms Lden only when all three bands have a level. `combine` works from the finished per-day
 * figures: it adds their times and takes each band's energy mean of the day levels.
 */
#include "assess/Lden.h"

#include "monitor/StatisticsStream.h"

#include <cmath>

namespace Lden {

namespace {

void finishBand(BandFigure &f)
{
    // Coverage is the covered share of the band's nominal length; for example, 9 of 12
    // hour-lengths covered gives 75. A band with no hours gets 0 instead of a division by zero.
    f.coverage = f.lengthMs > 0 ? 100.0 * double(f.coveredMs) / double(f.lengthMs) : 0.0;
    f.level = levelOf(f.energy);
}

std::optional<double> ldenOf(const Bands &bands, const BandFigure (&band)[3])
{
    // Lden needs every band, so a day or a set of days lacking any one band level gets no Lden at
    // all rather than a partial figure.
    if (!band[0].level || !band[1].level || !band[2].level)
        return std::nullopt;
    return denLevel(*band[0].level, *band[1].level, *band[2].level, bands);
}

} // namespace

DayFigures rate(const DayHours &day, const Bands &bands)
{
    DayFigures out;
    out.day = day.day;
    out.leftOut = day.leftOut;
    for (const HourFigures &h : day.hours) {
        BandFigure &f = out.band[bands.bandOf(h.localHour())];
        f.energy.add(h.energy);
        // Each hour counts at most one hour-length of coverage, so no hour can push its band's
        // coverage over 100 %.
        f.coveredMs += std::min(h.coveredMs, HourFigures::LengthMs);
        f.lengthMs += HourFigures::LengthMs;
        out.excludedS += double(h.excludedMs) / 1000.0;
    }
    for (BandFigure &f : out.band)
        finishBand(f);
    out.lden = ldenOf(bands, out.band);
    return out;
}

AllFigures combine(const std::vector<DayFigures> &days, const Bands &bands)
{
    AllFigures out;
    int counted[3] = {0, 0, 0};
    double energy[3] = {0, 0, 0};
    for (const DayFigures &d : days) {
        for (int b = 0; b < 3; ++b) {
            out.band[b].coveredMs += d.band[b].coveredMs;
            out.band[b].lengthMs += d.band[b].lengthMs;
            // A day without a level in this band still adds its coverage, but it stays out of the
            // mean, which runs over only the days that have the band.
            if (d.band[b].level) {
                energy[b] += energyOfLevel(*d.band[b].level);
                ++counted[b];
            }
        }
        out.excludedS += d.excludedS;
    }
    for (int b = 0; b < 3; ++b) {
        BandFigure &f = out.band[b];
        f.coverage = f.lengthMs > 0 ? 100.0 * double(f.coveredMs) / double(f.lengthMs) : 0.0;
        // If no day has the band, its level stays empty, and so does the combined Lden.
        if (counted[b] > 0)
            f.level = levelOfEnergy(energy[b] / counted[b]);
    }
    out.lden = ldenOf(bands, out.band);
    return out;
}

} // namespace Lden
