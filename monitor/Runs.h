#pragma once
// The runs of a monitoring folder, as their start events say: when each started, its sampling
// interval and its period length. A line belongs to the latest run started at or before it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <limits>
#include <optional>

namespace MonitorEvents {
inline const QByteArray Header = QByteArrayLiteral("time,event,detail");
// The detail of a start event: "interval 1.0 s period 900 s".
QByteArray startDetail(qint64 intervalMs, int periodS);
struct StartSettings {
    qint64 intervalMs = 1000;
    int periodS = 900;
};
std::optional<StartSettings> parseStartDetail(const QByteArray &detail);
} // namespace MonitorEvents

struct RunStart {
    qint64 utcMs = 0;
    MonitorEvents::StartSettings settings;
};

namespace MonitorRuns {
// The start events of the events files of fromDay and later, and the last one before fromDay, in
// time order. Files that the program did not write are passed over.
QList<RunStart> load(const QString &dir, qint64 fromDay = std::numeric_limits<qint64>::min());
} // namespace MonitorRuns
