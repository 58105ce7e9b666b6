#include "assess/Lden.h"

#include "monitor/Sample.h"

#include <QString>
#include <cmath>

namespace Lden {

int Bands::hours(int band) const
{
    switch (band) {
    case 0: return evening - day;
    case 1: return night - evening;
    default: return 24 - night + day;
    }
}

int Bands::bandOf(int hour) const
{
    if (hour >= day && hour < evening)
        return 0;
    if (hour >= evening && hour < night)
        return 1;
    return 2;
}

std::optional<Bands> parseBands(QStringView text)
{
    const auto parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return std::nullopt;
    int h[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        h[i] = parts[i].toInt(&ok); // plain digits, no locale
        if (!ok || parts[i].isEmpty() || !parts[i].front().isDigit())
            return std::nullopt;
    }
    if (h[0] < 0 || h[0] >= h[1] || h[1] >= h[2] || h[2] > 23)
        return std::nullopt;
    return Bands{h[0], h[1], h[2]};
}

QByteArray bandsText(const Bands &b)
{
    return QByteArray::number(b.day) + ',' + QByteArray::number(b.evening) + ',' + QByteArray::number(b.night);
}

double level(const Bands &b, double lday, double levening, double lnight)
{
    return levelOfEnergy((b.hours(0) * energyOfLevel(lday) + b.hours(1) * energyOfLevel(levening + 5.0)
                          + b.hours(2) * energyOfLevel(lnight + 10.0))
                         / 24.0);
}

namespace {

void finishBand(BandFigure &f)
{
    f.coverage = f.lengthMs > 0 ? 100.0 * double(f.coveredMs) / double(f.lengthMs) : 0.0;
    if (f.weightMs > 0)
        f.level = levelOfEnergy(f.energySum / double(f.weightMs));
}

std::optional<double> ldenOf(const Bands &bands, const BandFigure (&band)[3])
{
    if (!band[0].level || !band[1].level || !band[2].level)
        return std::nullopt;
    return level(bands, *band[0].level, *band[1].level, *band[2].level);
}

} // namespace

DayFigures rate(const DayHours &day, const Bands &bands)
{
    DayFigures out;
    out.day = day.day;
    out.leftOut = day.leftOut;
    for (const HourFigures &h : day.hours) {
        BandFigure &f = out.band[bands.bandOf(h.localHour())];
        f.energySum += h.energy;
        f.weightMs += h.weightMs;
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
        if (counted[b] > 0)
            f.level = levelOfEnergy(energy[b] / counted[b]);
    }
    out.lden = ldenOf(bands, out.band);
    return out;
}

} // namespace Lden
