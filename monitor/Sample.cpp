/*
 * Converts between day numbers since 1970-01-01 and calendar dates with integer arithmetic only.
 * It also writes and reads the fixed-width texts of the monitoring files: stamps with their
 * offset, levels in tenths, figures with one decimal and whole journal lines. The parsers check
 * each field's width, digits and range and refuse anything else. parseStamp keeps the last date it
 * accepted per thread, so the lines of one journal check their date once. Only Stamp::now consults
 * the system clock and zone.
 */
#include "monitor/Sample.h"
#include "app/IsoText.h"

#include <QDateTime>
#include <array>
#include <charconv>
#include <cstring>

namespace {

// Rounds toward minus infinity, unlike plain division: floorDiv(-1, 86400000) is -1, so the
// instant just before 1970 falls on day -1.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Proleptic Gregorian calendar <-> day number since 1970-01-01.
void civilFromDays(qint64 z, int &y, int &m, int &d)
{
    // Counts from 0000-03-01, so the leap day is the last day of a shifted year; an era is 400
    // years of 146097 days. For z = 0 the steps give era 4, doe 135080, yoe 369, doy 306 and mp
    // 10, which is 1970-01-01.
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

qint64 daysFromCivil(int y, int m, int d)
{
    // The inverse, with January and February counted at the end of the previous year: 1970-03-01
    // gives doy 0, doe 135139 and day 59.
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

using IsoText::appendDigits;

inline bool digits(std::string_view t, size_t at, size_t width, int &value)
{
    // The caller must supply width characters from at. Any non-digit fails.
    value = 0;
    for (size_t i = at; i < at + width; ++i) {
        const unsigned d = unsigned(t[i] - '0');
        if (d > 9)
            return false;
        value = value * 10 + int(d);
    }
    return true;
}

// Two digits at t[at]; -1 when they are not.
inline int two(std::string_view t, size_t at)
{
    // Characters below '0' wrap to large unsigned values, so one comparison refuses both sides. t
    // must hold two characters at at.
    const unsigned a = unsigned(t[at] - '0'), b = unsigned(t[at + 1] - '0');
    return a > 9 || b > 9 ? -1 : int(a * 10 + b);
}

int daysInMonth(int y, int m)
{
    // m must be 1 to 12.
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Reads a journal line's fields in place, left to right.
struct Cursor {
    const char *p, *end;

    bool atEnd() const { return p == end; }
    bool eat(char c)
    {
        if (p == end || *p != c)
            return false;
        ++p;
        return true;
    }
    bool word(const char (&w)[5])
    {
        // Compares the literal's four letters, not its terminating zero.
        if (end - p < 4 || std::memcmp(p, w, 4) != 0)
            return false;
        p += 4;
        return true;
    }
    // A level of a journal: "54.4", tenths of a dB within 0 to 200 dB.
    bool level(int &v)
    {
        // Takes up to four whole digits, a point and exactly one decimal, with no sign. "54.4"
        // gives 544. "12345.0" stops after four digits and fails at the missing point. 200.1 dB
        // fails the range.
        int whole = 0, n = 0;
        while (p != end && unsigned(*p - '0') < 10 && n < 4) {
            whole = whole * 10 + (*p++ - '0');
            ++n;
        }
        if (n == 0 || end - p < 2 || p[0] != '.' || unsigned(p[1] - '0') >= 10)
            return false;
        v = whole * 10 + (p[1] - '0');
        p += 2;
        return v <= 2000;
    }
    bool count(int &v)
    {
        v = 0;
        // At most nine digits, so the int cannot overflow. A tenth digit is left for the following
        // comma check to refuse.
        int n = 0;
        while (p != end && unsigned(*p - '0') < 10 && n < 9) {
            v = v * 10 + (*p++ - '0');
            ++n;
        }
        return n > 0;
    }
};

} // namespace

// floorDiv gives local times before 1970 negative days instead of day 0.
qint64 Stamp::localDay() const { return floorDiv(localMs(), 86400000); }

Stamp Stamp::now()
{
    const QDateTime t = QDateTime::currentDateTime();
    return {t.toMSecsSinceEpoch(), t.offsetFromUtc()};
}

namespace MonitorText {

QByteArray dayText(qint64 day)
{
    int y, m, d;
    civilFromDays(day, y, m, d);
    QByteArray out;
    IsoText::appendDate(out, y, m, d);
    return out;
}

QDate dayDate(qint64 day)
{
    int y, m, d;
    civilFromDays(day, y, m, d);
    return QDate(y, m, d);
}

qint64 dayOfDate(const QDate &date) { return daysFromCivil(date.year(), date.month(), date.day()); }

void appendStamp(QByteArray &out, const Stamp &s, bool withMs)
{
    const qint64 day = s.localDay();
    // Milliseconds since local midnight. The offset is written as ±hh:mm with any seconds of it
    // dropped, so -19800 s becomes "-05:30".
    const qint64 ms = s.localMs() - day * 86400000;
    int y, m, d;
    civilFromDays(day, y, m, d);
    IsoText::appendDateTime(out, y, m, d, ms, withMs);
    const qint32 off = s.offsetS < 0 ? -s.offsetS : s.offsetS;
    out.append(s.offsetS < 0 ? '-' : '+');
    appendDigits(out, off / 3600, 2);
    out.append(':');
    appendDigits(out, off / 60 % 60, 2);
}

std::optional<Stamp> parseStamp(std::string_view t, bool withMs)
{
    // 2026-12-11T14:03:07.250+01:00, or 2026-12-11T14:03:07+01:00 without milliseconds
    const size_t z = withMs ? 23 : 19; // where the offset begins
    // The length is exact: 29 characters with milliseconds and 25 without.
    if (t.size() != z + 6 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':'
        || (withMs && t[19] != '.') || (t[z] != '+' && t[z] != '-') || t[z + 3] != ':')
        return std::nullopt;
    const int h = two(t, 11), mi = two(t, 14), s = two(t, 17), oh = two(t, z + 1), om = two(t, z + 4);
    int ms = 0;
    if (h < 0 || mi < 0 || s < 0 || oh < 0 || om < 0 || (withMs && !digits(t, 20, 3, ms)))
        return std::nullopt;
    // Offsets up to 18 hours are taken.
    if (h > 23 || mi > 59 || s > 59 || oh > 18 || om > 59)
        return std::nullopt;
    // The lines of a journal share their date: it is checked and counted once.
    thread_local char lastDate[10] = {};
    thread_local qint64 lastDay = 0;
    // The cache is updated only after a date passes, so a refused date is checked again each time.
    // 2024-02-29 passes; 2023-02-29 does not.
    if (std::memcmp(lastDate, t.data(), 10) != 0) {
        int y, mo, d;
        if (!digits(t, 0, 4, y) || !digits(t, 5, 2, mo) || !digits(t, 8, 2, d) || mo < 1 || mo > 12 || d < 1
            || d > daysInMonth(y, mo))
            return std::nullopt;
        lastDay = daysFromCivil(y, mo, d);
        std::memcpy(lastDate, t.data(), 10);
    }
    Stamp st;
    // The sign applies to both parts. UTC is local time less the offset, so 12:00-05:30 gives an
    // offset of -19800 s and 17:30 UTC.
    st.offsetS = (oh * 3600 + om * 60) * (t[z] == '-' ? -1 : 1);
    const qint64 local = lastDay * 86400000 + ((h * 60 + mi) * 60 + s) * 1000LL + ms;
    st.utcMs = local - qint64(st.offsetS) * 1000;
    return st;
}

void appendTenths(QByteArray &out, int tenths)
{
    // Writes the sign, the whole part, a point and one digit: -3 gives "-0.3" and 544 gives
    // "54.4".
    if (tenths < 0) {
        out.append('-');
        tenths = -tenths;
    }
    appendDigits(out, tenths / 10, 1);
    out.append('.');
    out.append(char('0' + tenths % 10));
}

std::optional<int> parseTenths(std::string_view t)
{
    const bool negative = !t.empty() && t.front() == '-';
    if (negative)
        t.remove_prefix(1);
    const size_t dot = t.find('.');
    // Takes one optional minus, one to six whole digits, a point and exactly one decimal. "12",
    // ".5" and "1.25" are refused, and the six-digit limit keeps the int from overflowing.
    if (dot == std::string_view::npos || dot == 0 || dot + 2 != t.size() || t.back() < '0' || t.back() > '9'
        || dot > 6)
        return std::nullopt;
    int whole;
    if (!digits(t, 0, dot, whole))
        return std::nullopt;
    const int v = whole * 10 + (t.back() - '0');
    return negative ? -v : v;
}

void appendFixed1(QByteArray &out, double value)
{
    char buf[64];
    // to_chars ignores the locale and rounds to one decimal.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
    // "-0.0" would read as a level below zero that never was.
    if (r.ptr - buf == 4 && std::string_view(buf, 4) == "-0.0")
        out.append("0.0");
    else
        out.append(buf, int(r.ptr - buf));
}

const char *weightingText(Weighting w) { return w == Weighting::A ? "A" : "C"; }
const char *responseText(Response r) { return r == Response::Fast ? "FAST" : "SLOW"; }

void appendSampleLine(QByteArray &out, const Sample &s)
{
    appendStamp(out, s.time);
    out.append(',');
    appendTenths(out, s.tenths);
    out.append(',');
    out.append(weightingText(s.weighting));
    out.append(',');
    out.append(responseText(s.response));
    out.append(',');
    // Without frame figures the three level fields stay empty and frames is 0, the form
    // readSampleLine accepts.
    if (s.frames > 0) {
        appendTenths(out, s.leqTenths);
        out.append(',');
        appendTenths(out, s.maxTenths);
        out.append(',');
        appendTenths(out, s.minTenths);
        out.append(',');
        out.append(QByteArray::number(s.frames));
    } else {
        out.append(",,,0");
    }
    out.append(',');
    if (s.flags & UnderRange)
        out.append('U');
    if (s.flags & OverRange)
        out.append('O');
}

bool isJournalSample(const Sample &s)
{
    // Mirrors the checks readSampleLine makes: every level within 0 to 2000 tenths and, when there
    // are frames, min ≤ leq ≤ max.
    auto level = [](int t) { return t >= 0 && t <= 2000; };
    if (!level(s.tenths) || s.frames < 0)
        return false;
    return s.frames == 0
        || (level(s.minTenths) && level(s.maxTenths) && s.minTenths <= s.leqTenths && s.leqTenths <= s.maxTenths);
}

std::optional<Sample> parseSampleLine(std::string_view line)
{
    Sample s;
    if (!readSampleLine(line, s))
        return std::nullopt;
    return s;
}

bool readSampleLine(std::string_view line, Sample &s)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    // The stamp with milliseconds fills exactly the first 29 characters, and the comma after it is
    // at index 29.
    if (line.size() < 30 || line[29] != ',')
        return false;
    const auto time = parseStamp(line.substr(0, 29));
    if (!time)
        return false;
    s = Sample{};
    s.time = *time;
    Cursor c{line.data() + 30, line.data() + line.size()};
    if (!c.level(s.tenths) || !c.eat(','))
        return false;
    // C is tried before A. Anything else refuses the line.
    if (c.eat('C'))
        s.weighting = Weighting::C;
    else if (!c.eat('A'))
        return false;
    if (!c.eat(','))
        return false;
    if (c.word("SLOW"))
        s.response = Response::Slow;
    else if (!c.word("FAST"))
        return false;
    if (c.atEnd())
        return true; // the older form: the spot level only
    if (!c.eat(','))
        return false;
    // An empty leq field means the form without frame figures, which must read exactly ",,,0,"
    // from here: the remaining commas, the 0 and the comma before the flags.
    if (c.eat(',')) {
        // No frame figures: leq, max and min empty and 0 frames.
        if (!c.eat(',') || !c.eat(',') || !c.eat('0') || !c.eat(','))
            return false;
    } else {
        if (!c.level(s.leqTenths) || !c.eat(',') || !c.level(s.maxTenths) || !c.eat(',') || !c.level(s.minTenths)
            || !c.eat(',') || !c.count(s.frames) || !c.eat(','))
            return false;
        // Zero frames or figures out of order make the line unreadable.
        if (s.frames < 1 || s.minTenths > s.leqTenths || s.leqTenths > s.maxTenths)
            return false;
    }
    // Flags are U and O, each at most once, in any order: "OU" passes, while "UU" and "X" are
    // refused.
    while (!c.atEnd()) {
        const quint8 bit = *c.p == 'U' ? UnderRange : *c.p == 'O' ? OverRange : 0;
        if (!bit || (s.flags & bit))
            return false;
        s.flags |= bit;
        ++c.p;
    }
    return true;
}

} // namespace MonitorText
