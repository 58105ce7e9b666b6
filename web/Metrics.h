#pragma once
// The monitor in Prometheus' text exposition format (version 0.0.4), one node label on every
// series: the current level, the last finished period's Leq, Lmax and L90, samples and lost
// events since the server started, whether the meter delivers samples, the age of the last sample.
#include <QByteArray>

class LiveFolder;
struct WebSettings;

namespace Metrics {
inline constexpr const char *ContentType = "text/plain; version=0.0.4; charset=utf-8";
QByteArray text(const LiveFolder &live, const WebSettings &settings);
// A label value with backslash, double quote and line feed escaped.
QByteArray labelValue(const QByteArray &utf8);
} // namespace Metrics
