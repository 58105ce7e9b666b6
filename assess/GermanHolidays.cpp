/*
 * Decides whether a date is a German public holiday by scanning a table of holiday rules. Each
 * entry gives the name, how its date is found in a year (a fixed day, an offset from Easter
 * Sunday, or the Wednesday before 23 November), the states that keep it as a bitmask, and the
 * years it is in force. holidayName returns the name of the first entry that matches;
 * stateFromCode and stateCode map between State and its two-letter code by position in kCodes.
 */
#include "assess/GermanHolidays.h"

#include <iterator>

namespace GermanHolidays {

namespace {

using enum State;

// Indexed by the State value, so the order must follow the enum's order.
constexpr const char *kCodes[StateCount] = {"BW", "BY", "BE", "BB", "HB", "HH", "HE", "MV",
                                             "NI", "NW", "RP", "SL", "SN", "ST", "SH", "TH"};

// One bit per state at its enum position; states ORs several, e.g. states(BB, HE) sets bits 3 and
// 6.
constexpr quint32 bit(State s) { return 1u << unsigned(s); }
template <typename... S>
constexpr quint32 states(S... s) { return (bit(s) | ...); }
// All 16 state bits; an entry marked kAll counts even when no state is given.
constexpr quint32 kAll = (1u << StateCount) - 1;

enum class Rule : quint8 {
    Fixed,      // month, day
    Easter,     // days after Easter Sunday
    Repentance, // the Wednesday before 23 November
};

struct Holiday {
    const char *name;
    Rule rule;
    int month, day; // Fixed: the date; Easter: day is the offset
    quint32 where;  // the states that keep it
    // Inclusive year bounds; the defaults make an entry apply in every year.
    int since = 0, until = 9999;
};

// As the states' holiday laws stand; the years a holiday was introduced are kept, so that older
// folders are judged by the rules of their time back to 2017.
constexpr Holiday kHolidays[] = {
    {"Neujahr", Rule::Fixed, 1, 1, kAll},
    {"Heilige Drei Könige", Rule::Fixed, 1, 6, states(BW, BY, ST)},
    {"Internationaler Frauentag", Rule::Fixed, 3, 8, states(BE), 2019},
    {"Internationaler Frauentag", Rule::Fixed, 3, 8, states(MV), 2023},
    {"Karfreitag", Rule::Easter, 0, -2, kAll},
    {"Ostersonntag", Rule::Easter, 0, 0, states(BB, HE)},
    {"Ostermontag", Rule::Easter, 0, 1, kAll},
    {"Tag der Arbeit", Rule::Fixed, 5, 1, kAll},
    {"Tag der Befreiung", Rule::Fixed, 5, 8, states(BE), 2020, 2020},
    {"Tag der Befreiung", Rule::Fixed, 5, 8, states(BE), 2025, 2025},
    {"Christi Himmelfahrt", Rule::Easter, 0, 39, kAll},
    {"Pfingstsonntag", Rule::Easter, 0, 49, states(BB, HE)},
    {"Pfingstmontag", Rule::Easter, 0, 50, kAll},
    {"Fronleichnam", Rule::Easter, 0, 60, states(BW, BY, HE, NW, RP, SL)},
    {"Mariä Himmelfahrt", Rule::Fixed, 8, 15, states(SL)},
    {"Weltkindertag", Rule::Fixed, 9, 20, states(TH), 2019},
    {"Tag der Deutschen Einheit", Rule::Fixed, 10, 3, kAll},
    {"Reformationstag", Rule::Fixed, 10, 31, states(BB, MV, SN, ST, TH)},
    {"Reformationstag", Rule::Fixed, 10, 31, states(HB, HH, NI, SH), 2018},
    {"Reformationstag", Rule::Fixed, 10, 31, states(BW, BY, BE, HB, HH, HE, NI, NW, RP, SL, SH), 2017, 2017},
    {"Allerheiligen", Rule::Fixed, 11, 1, states(BW, BY, NW, RP, SL)},
    {"Buß- und Bettag", Rule::Repentance, 0, 0, states(SN)},
    {"1. Weihnachtstag", Rule::Fixed, 12, 25, kAll},
    {"2. Weihnachtstag", Rule::Fixed, 12, 26, kAll},
};

QDate dateIn(const Holiday &h, int year)
{
    switch (h.rule) {
    case Rule::Fixed: return QDate(year, h.month, h.day);
    case Rule::Easter: return easterSunday(year).addDays(h.day);
    // Steps back from 22 November to the nearest Wednesday on or before it, which is the Wednesday
    // before the 23rd. Qt numbers Monday 1 to Sunday 7, so if the 22nd is a Friday (5), (5 - 3 +
    // 7) % 7 = 2 days back gives the 20th; if it is a Wednesday, 0 days.
    case Rule::Repentance: {
        const QDate nov22(year, 11, 22);
        return nov22.addDays(-((nov22.dayOfWeek() - Qt::Wednesday + 7) % 7));
    }
    }
    // Reached only for a rule value outside the enumeration; the invalid QDate then equals no
    // date.
    return {};
}

} // namespace

std::optional<State> stateFromCode(QStringView code)
{
    for (int i = 0; i < StateCount; ++i) {
        // Case-insensitive, so "nw" finds NW; the position found becomes the State.
        if (code.compare(QLatin1String(kCodes[i]), Qt::CaseInsensitive) == 0)
            return State(i);
    }
    return std::nullopt;
}

const char *stateCode(State state) { return kCodes[int(state)]; }

// Integer arithmetic only: the month comes out as 3 or 4 from the division by 31, and the day from
// the remainder plus one.
QDate easterSunday(int year)
{
    // The anonymous Gregorian algorithm (Meeus, Jones, Butcher).
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

const char *holidayName(const QDate &date, std::optional<State> state)
{
    for (const Holiday &h : kHolidays) {
        // Year bounds are tested first, so entries not yet or no longer in force are skipped.
        if (date.year() < h.since || date.year() > h.until)
            continue;
        // A state-specific entry needs a state whose bit it holds; without a state only the kAll
        // entries can match.
        if (h.where != kAll && (!state || !(h.where & bit(*state))))
            continue;
        // The entry's date is computed in the date's own year; the first match in table order
        // wins.
        if (dateIn(h, date.year()) == date)
            return h.name;
    }
    return nullptr;
}

} // namespace GermanHolidays
