#pragma once
// The EU noise indicators per assessment day (from the start of the day band to the next one):
// Lday, Levening and Lnight, each the time-weighted energy mean of the lines' leq in its band,
// and Lden = 10*lg((Td*10^(Lday/10) + Te*10^((Levening+5)/10) + Tn*10^((Lnight+10)/10)) / 24)
// with Td, Te, Tn the bands' hours (12, 4, 8 by default). Over several days, each band's energy
// mean over the days that have it, and Lden of those.
#include "assess/HourFigures.h"
#include "monitor/Bands.h"

#include <QStringView>
#include <optional>
#include <vector>

namespace Lden {

// The folder's bands (bands.csv) under the names callers of the assessment know them by.
using Bands = ::Bands;
inline std::optional<Bands> parseBands(QStringView text) { return Bands::parse(text.toLatin1()); }
inline QByteArray bandsText(const Bands &bands) { return bands.text(); }

struct BandFigure {
    double coverage = 0;
    std::optional<double> level;
    EnergyMean energy; // the lines' leq, each weighted by the time it covers
    qint64 coveredMs = 0, lengthMs = 0;
};

struct DayFigures {
    qint64 day = 0;
    BandFigure band[3];
    std::optional<double> lden;
    double excludedS = 0;
    qint64 leftOut = 0;
};

struct AllFigures {
    BandFigure band[3];
    std::optional<double> lden;
    double excludedS = 0;
};

DayFigures rate(const DayHours &day, const Bands &bands);
AllFigures combine(const std::vector<DayFigures> &days, const Bands &bands);

} // namespace Lden
