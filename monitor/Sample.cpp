#include "monitor/Sample.h"
#include "app/IsoText.h"

#include <QDateTime>
#include <array>
#include <charconv>

namespace {

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Proleptic Gregorian calendar <-> day number since 1970-01-01.
void civilFromDays(qint64 z, int &y, int &m, int &d)
{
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
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

using IsoText::appendDigits;

bool digits(std::string_view t, size_t at, size_t width, int &value)
{
    value = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        value = value * 10 + (t[i] - '0');
    }
    return true;
}

int daysInMonth(int y, int m)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// The fields of a line between its commas; false when there are more than max.
template <size_t N>
bool splitFields(std::string_view line, std::array<std::string_view, N> &f, size_t &count)
{
    count = 0;
    for (;;) {
        const size_t c = line.find(',');
        if (count == N)
            return false;
        f[count++] = line.substr(0, c);
        if (c == std::string_view::npos)
            return true;
        line.remove_prefix(c + 1);
    }
}

// A level of a journal line: tenths of a dB within 0 to 200 dB.
std::optional<int> journalLevel(std::string_view t)
{
    const auto v = MonitorText::parseTenths(t);
    if (!v || *v < 0 || *v > 2000)
        return std::nullopt;
    return v;
}

} // namespace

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
    if (t.size() != z + 6 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':'
        || (withMs && t[19] != '.') || (t[z] != '+' && t[z] != '-') || t[z + 3] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, s, ms = 0, oh, om;
    if (!digits(t, 0, 4, y) || !digits(t, 5, 2, mo) || !digits(t, 8, 2, d) || !digits(t, 11, 2, h)
        || !digits(t, 14, 2, mi) || !digits(t, 17, 2, s) || (withMs && !digits(t, 20, 3, ms))
        || !digits(t, z + 1, 2, oh) || !digits(t, z + 4, 2, om))
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || s > 59 || oh > 18 || om > 59)
        return std::nullopt;
    Stamp st;
    st.offsetS = (oh * 3600 + om * 60) * (t[z] == '-' ? -1 : 1);
    const qint64 local = daysFromCivil(y, mo, d) * 86400000 + ((h * 60 + mi) * 60 + s) * 1000LL + ms;
    st.utcMs = local - qint64(st.offsetS) * 1000;
    return st;
}

void appendTenths(QByteArray &out, int tenths)
{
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
    auto level = [](int t) { return t >= 0 && t <= 2000; };
    if (!level(s.tenths) || s.frames < 0)
        return false;
    return s.frames == 0
        || (level(s.minTenths) && level(s.maxTenths) && s.minTenths <= s.leqTenths && s.leqTenths <= s.maxTenths);
}

std::optional<Sample> parseSampleLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    std::array<std::string_view, 9> f;
    size_t n = 0;
    if (!splitFields(line, f, n) || (n != 4 && n != 9))
        return std::nullopt;
    Sample s;
    const auto time = parseStamp(f[0]);
    const auto level = journalLevel(f[1]);
    if (!time || !level || (f[2] != "A" && f[2] != "C") || (f[3] != "FAST" && f[3] != "SLOW"))
        return std::nullopt;
    s.time = *time;
    s.tenths = *level;
    s.weighting = f[2] == "A" ? Weighting::A : Weighting::C;
    s.response = f[3] == "FAST" ? Response::Fast : Response::Slow;
    if (n == 4)
        return s; // the older form: the spot level only
    if (f[7] == "0") {
        if (!f[4].empty() || !f[5].empty() || !f[6].empty())
            return std::nullopt;
    } else {
        const auto leq = journalLevel(f[4]), max = journalLevel(f[5]), min = journalLevel(f[6]);
        int frames = 0;
        const auto [p, ec] = std::from_chars(f[7].data(), f[7].data() + f[7].size(), frames);
        if (!leq || !max || !min || ec != std::errc() || p != f[7].data() + f[7].size() || frames < 1
            || *min > *leq || *leq > *max)
            return std::nullopt;
        s.leqTenths = *leq;
        s.maxTenths = *max;
        s.minTenths = *min;
        s.frames = frames;
    }
    for (char c : f[8]) {
        const quint8 bit = c == 'U' ? UnderRange : c == 'O' ? OverRange : 0;
        if (!bit || (s.flags & bit))
            return std::nullopt;
        s.flags |= bit;
    }
    return s;
}

} // namespace MonitorText
