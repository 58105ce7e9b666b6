#pragma once
// The public holidays of the German states (Länder) by their holiday laws, computed for any year:
// fixed dates, the feasts that follow Easter (Gregorian Easter Sunday, computed here) and the
// Day of Prayer and Repentance in Saxony. Holidays of single municipalities or regions within a
// state (Augsburger Friedensfest, Fronleichnam in parts of Saxony and Thuringia, Mariä
// Himmelfahrt in the Catholic municipalities of Bavaria) are not included: a caller adds them as
// extra dates.
#include <QDate>
#include <QStringView>
#include <optional>

namespace GermanHolidays {

enum class State : quint8 { BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH };
constexpr int StateCount = 16;

// "BW" .. "TH" (upper or lower case).
std::optional<State> stateFromCode(QStringView code);
const char *stateCode(State state);

QDate easterSunday(int year);

// The German name of the public holiday on the date: the nationwide ones whatever the state, the
// state's own ones when a state is given; nullptr when the date is none.
const char *holidayName(const QDate &date, std::optional<State> state);

} // namespace GermanHolidays
