#pragma once
// One monitoring sample and the machine texts of the monitoring files: ISO 8601 local times with
// their UTC offset, levels with a point and one decimal, whatever the locale.
#include <QByteArray>
#include <QDate>
#include <QtGlobal>
#include <optional>
#include <string_view>

// An instant with the local clock's offset from UTC at that instant.
struct Stamp {
    qint64 utcMs = 0;
    qint32 offsetS = 0;

    qint64 localMs() const { return utcMs + qint64(offsetS) * 1000; }
    // Days since 1970-01-01 of the local date.
    qint64 localDay() const;
    // Milliseconds since local midnight.
    qint64 localMsOfDay() const { return localMs() - localDay() * 86400000; }
    // The current system time in the local time zone.
    static Stamp now();
};

enum class Weighting : quint8 { A, C };
enum class Response : quint8 { Fast, Slow };

// Range flags of the live frames a journal line stands for.
enum SampleFlag : quint8 { UnderRange = 1, OverRange = 2 };

struct Sample {
    Stamp time;
    int tenths = 0; // level in tenths of a dB, as the meter resolves it
    Weighting weighting = Weighting::A;
    Response response = Response::Fast;
    // Figures of every valid frame since the previous journal line, this line's own frame
    // included: their energy mean, maximum and minimum in tenths of a dB and how many they were.
    // frames == 0: only the spot level is known (a journal of the older form); then the spot
    // level stands for all three.
    int leqTenths = 0;
    int maxTenths = 0;
    int minTenths = 0;
    int frames = 0;
    quint8 flags = 0; // SampleFlag bits seen in any of those frames

    int leq() const { return frames > 0 ? leqTenths : tenths; }
    int max() const { return frames > 0 ? maxTenths : tenths; }
    int min() const { return frames > 0 ? minTenths : tenths; }
};

namespace MonitorText {
// "2026-12-11T14:03:07.250+01:00" (withMs) or "2026-12-11T14:00:00+01:00".
void appendStamp(QByteArray &out, const Stamp &s, bool withMs = true);
// The form with milliseconds, or without them (withMs false). A date that does not exist is refused.
std::optional<Stamp> parseStamp(std::string_view text, bool withMs = true);
// "2026-12-11" of a day number since 1970-01-01.
QByteArray dayText(qint64 day);
QDate dayDate(qint64 day);
qint64 dayOfDate(const QDate &date);
// Tenths of a dB as "54.4" / "-0.3".
void appendTenths(QByteArray &out, int tenths);
std::optional<int> parseTenths(std::string_view text);
// A figure with one decimal ("54.4"), rounded.
void appendFixed1(QByteArray &out, double value);
const char *weightingText(Weighting w);
const char *responseText(Response r);

// The journal's line without the line end: "time,level,weighting,response,leq,max,min,frames,flags"
// (flags: U under range, O over range); a sample without frame figures has empty leq, max and min
// and 0 frames.
void appendSampleLine(QByteArray &out, const Sample &s);
// Reads both forms of a journal line, the older one without the frame figures too. A level outside
// 0 to 200 dB, figures that contradict each other (min above leq, leq above max) or a time that
// does not exist make the line unreadable.
std::optional<Sample> parseSampleLine(std::string_view line);
// The same into s; false (s left undefined) when the line is not a sample.
bool readSampleLine(std::string_view line, Sample &s);
// Whether the sample's figures make a line that parseSampleLine takes.
bool isJournalSample(const Sample &s);
} // namespace MonitorText
