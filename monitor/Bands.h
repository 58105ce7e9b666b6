#pragma once
// The hours of the day, evening and night bands of the day figures (days.csv), and where a
// monitoring folder records them (bands.csv), so that the monitor, a later summarize and the
// window use the same. A date's row covers its assessment day: from the start of its day band to
// the start of the next date's day band; its night runs into the next date.
#include "monitor/MonitorError.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct Bands {
    int day = 7;      // the day band starts, hour of the local clock
    int evening = 19; // the evening band starts
    int night = 23;   // the night band starts; it ends when the next date's day band starts

    // "7,19,23": three whole hours, day < evening < night, within 0 to 23.
    static std::optional<Bands> parse(const QByteArray &text);
    QByteArray text() const;
    // Each band's nominal length in hours (12, 4 and 8 by default).
    int hours(int band) const { return band == 0 ? evening - day : band == 1 ? night - evening : 24 - night + day; }
    // The band (0 day, 1 evening, 2 night) of a whole hour of the local clock.
    int bandOf(int hour) const { return hour >= day && hour < evening ? 0 : hour >= evening && hour < night ? 1 : 2; }
    bool operator==(const Bands &o) const { return day == o.day && evening == o.evening && night == o.night; }
};

namespace BandsFile {
inline const QByteArray Header = QByteArrayLiteral("day,evening,night");
QString fileName(const QString &dir);
// The bands the folder records; none when it records none. A file that the program did not write
// is ForeignFile.
MonitorError read(const QString &dir, std::optional<Bands> &bands);
MonitorError write(const QString &dir, const Bands &bands);
} // namespace BandsFile
