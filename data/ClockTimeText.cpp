/*
 * Writes times of day as fixed twelve-character text and reads them back leniently. Writing splits
 * the milliseconds of the day into fields by integer division. Reading walks a string_view with
 * readDigits, trying each optional part only after the one before it. wholeClockTime adds the
 * range and completeness checks that readClockTime leaves out.
 */
#include "data/ClockTimeText.h"

namespace {

void writeTwo(char *out, int v)
{
    out[0] = char('0' + v / 10);
    out[1] = char('0' + v % 10);
}

char asciiOr(QChar c, char fallback)
{
    // Only characters 1 to 127 fit a single byte unchanged; NUL and anything beyond ASCII fall
    // back.
    return c.unicode() > 0 && c.unicode() < 0x80 ? char(c.unicode()) : fallback;
}

} // namespace

bool readDigits(std::string_view s, size_t &i, int maxDigits, int &v)
{
    size_t j = i;
    v = 0;
    // At most maxDigits digits are taken: with maxDigits 2, "123" gives 12 and leaves i on the
    // "3".
    while (j < s.size() && j - i < size_t(maxDigits) && s[j] >= '0' && s[j] <= '9')
        v = v * 10 + (s[j++] - '0');
    if (j == i)
        return false;
    i = j;
    return true;
}

char millisecondSeparator(const RegionalFormat &f)
{
    return asciiOr(f.decimal, '.');
}

char clockTimeSeparator(const RegionalFormat &f)
{
    return asciiOr(f.timeSep, ':');
}

// 50730005 ms gives 14 h, 5 min, 30 s and 5 ms, written as "14:05:30", then the separator, then
// "005". Each field is written as two digits, so the hours must stay within the documented day
// range.
void writeClockTime(char *out, qint64 msOfDay, char decimal)
{
    writeTwo(out, int(msOfDay / 3600000));
    out[2] = ':';
    writeTwo(out + 3, int(msOfDay / 60000 % 60));
    out[5] = ':';
    writeTwo(out + 6, int(msOfDay / 1000 % 60));
    out[8] = decimal;
    const int ms = int(msOfDay % 1000);
    out[9] = char('0' + ms / 100);
    writeTwo(out + 10, ms % 100);
}

void appendClockTime(QByteArray &out, qint64 msOfDay, char decimal)
{
    char text[ClockTimeLength];
    writeClockTime(text, msOfDay, decimal);
    out.append(text, ClockTimeLength);
}

QString clockTimeText(qint64 msOfDay, const RegionalFormat &f)
{
    QByteArray out;
    appendClockTime(out, msOfDay, millisecondSeparator(f));
    return QString::fromLatin1(out);
}

bool readClockTime(std::string_view s, size_t &i, char timeSep, char decimal, ClockTime &out)
{
    out = ClockTime{};
    size_t k = i;
    // Either ':' or the regional separator is accepted between fields, so text written under
    // another region still reads.
    const auto separatorAt = [&](size_t p) { return p < s.size() && (s[p] == ':' || s[p] == timeSep); };
    if (!readDigits(s, k, 2, out.hour))
        return false;
    if (separatorAt(k)) {
        ++k;
        if (!readDigits(s, k, 2, out.minute))
            return false;
        if (separatorAt(k)) {
            ++k;
            if (!readDigits(s, k, 2, out.second))
                return false;
            // A point and a comma are always accepted before the milliseconds, as well as the
            // regional decimal separator.
            if (k < s.size() && (s[k] == '.' || s[k] == ',' || s[k] == decimal)) {
                ++k;
                if (!readDigits(s, k, 3, out.millisecond))
                    return false;
                out.hasMilliseconds = true;
            }
        }
    }
    // i moves only on success; a failure leaves it where it was.
    i = k;
    return true;
}

std::optional<ClockTime> wholeClockTime(std::string_view cell, char timeSep, char decimal)
{
    ClockTime t;
    size_t i = 0;
    // Requiring i at the end rejects trailing text, such as " PM" or a third hour digit.
    if (!readClockTime(cell, i, timeSep, decimal, t) || i != cell.size() || !t.hasMilliseconds || t.hour > 23
        || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}
