#pragma once
// The time of day with milliseconds, as the graph text files, the table windows and the clipboard
// export write it: hh:mm:ss, the decimal separator and three digits of milliseconds
// ("14:05:30.005"; under German settings "14:05:30,005", which a German spreadsheet takes as a
// time). Every writer and reader of such times goes through here.
//
// Reading takes a point, a comma or the regional decimal separator before the milliseconds, and
// their one to three digits as a count of milliseconds: files written when the milliseconds had
// no leading zeros ("14:05:30.5" for 5 ms, "14:05:30.50" for 50 ms) read as they always did.
#include "data/RegionalFormat.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>

struct ClockTime {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    bool hasMilliseconds = false;
    qint64 msOfDay() const { return ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond; }
};

// The character written before the milliseconds: the regional decimal separator, or a point where
// that is not a single ASCII character.
char millisecondSeparator(const RegionalFormat &f);
// The regional time separator, or ':' where that is not a single ASCII character.
char clockTimeSeparator(const RegionalFormat &f);

// "hh:mm:ss" + decimal + "mmm" for msOfDay (0 .. 86 399 999): ClockTimeLength characters.
inline constexpr int ClockTimeLength = 12;
void writeClockTime(char *out, qint64 msOfDay, char decimal);
void appendClockTime(QByteArray &out, qint64 msOfDay, char decimal);
QString clockTimeText(qint64 msOfDay, const RegionalFormat &f);

// Reads one to maxDigits decimal digits at s[i] into v; i then stands after them. False without a digit.
bool readDigits(std::string_view s, size_t &i, int maxDigits, int &v);

// Reads a time at s[i]: hours, optionally a time separator (':' or timeSep) and minutes, optionally
// one and seconds, optionally a decimal separator ('.', ',' or decimal) and one to three digits of
// milliseconds. Hours, minutes and seconds take at most two digits each. On success i stands after
// the time; the values are not range-checked. False when the text does not start that way.
bool readClockTime(std::string_view s, size_t &i, char timeSep, char decimal, ClockTime &out);

// A whole cell that holds hh:mm:ss with milliseconds, in either form, and a valid time of day;
// nothing when it holds anything else (no milliseconds, a date, AM/PM, 25 hours).
std::optional<ClockTime> wholeClockTime(std::string_view cell, char timeSep, char decimal);
