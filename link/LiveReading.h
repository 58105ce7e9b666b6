#pragma once
// One valid live frame, decoded once: the frame's fields as the meter sends them (LiveStatus) and
// what follows from them: the level, what the four digits show, and whether the level field holds
// the live level or a stored value of the recall display. The meter hands this to everyone who
// shows or records readings, so no reader parses a frame again.
#include "app/TDateTime.h"
#include "link/Protocol.h"

#include <QByteArray>

struct LiveReading : LiveStatus {
    TDateTime time = 0;   // the program's clock when the frame was decoded
    int tenths = 0;       // the current level in tenths of a dB (the stored value in the recall display)
    float level = 0;      // the same in dB, as the real-time recording takes it
    int displayCount = 0; // tenths of a dB shown in the four digits: the MAX or MIN value in MAX/MIN mode
    bool isLevel = true;  // false while the recall display shows a stored value instead of the level

    float maximum() const { return float(maximumWord) * 0.1f; }
    float minimum() const { return float(minimumWord) * 0.1f; }

    // Decodes a 19-byte frame whose size, markers and sum the caller has checked.
    static LiveReading decode(const QByteArray &frame, TDateTime time);
    static LiveReading decode(const LiveStatus &status, TDateTime time);
};

inline LiveReading LiveReading::decode(const QByteArray &frame, TDateTime time)
{
    return decode(LiveStatus::parse(frame), time);
}

inline LiveReading LiveReading::decode(const LiveStatus &status, TDateTime time)
{
    LiveReading r;
    static_cast<LiveStatus &>(r) = status;
    r.time = time;
    // In the recall display (MAX/MIN mode off) the level field holds the stored value as BCD.
    r.isLevel = !status.recallShown || status.maxMin;
    r.tenths = r.isLevel ? status.levelWord : status.levelBcd;
    r.level = float(r.tenths) * 0.1f;
    r.displayCount = r.tenths;
    if (status.maxMin) {
        switch (status.selector) {
        case MaxMinSelector::Max: r.displayCount = status.maximumWord; break;
        case MaxMinSelector::Min: r.displayCount = status.minimumWord; break;
        default: break;
        }
    }
    return r;
}
