/*
 * Words formats each figure in two steps. MonitorText first builds point-decimal Latin-1 text, and
 * decimal then swaps the point for a comma in German. Dates and clock times come from day numbers
 * and local milliseconds. Fixed German or English strings are chosen by operator(), so the system
 * locale never affects the report; integer alone uses a locale, and it names that locale
 * explicitly.
 */
#include "report/ReportText.h"

#include "monitor/Sample.h"

#include <QDate>
#include <QLocale>

namespace Report {

// Every point is replaced, so this is meant for text holding a single number.
QString Words::decimal(QByteArray pointText) const
{
    if (m_de)
        pointText.replace('.', ',');
    return QString::fromLatin1(pointText);
}

QString Words::level(const std::optional<double> &v) const
{
    // An en dash stands for a missing level.
    if (!v)
        return QStringLiteral("–");
    QByteArray t;
    // The level goes through tenths, so 54.4 becomes "54.4" in English and "54,4" in German.
    MonitorText::appendTenths(t, TaLaerm::tenthsOf(*v));
    return decimal(t);
}

QString Words::fixed1(double v) const
{
    QByteArray t;
    MonitorText::appendFixed1(t, v);
    return decimal(t);
}

// Digits are grouped by the named locale: 1234567 becomes "1.234.567" in German and "1,234,567" in
// English.
QString Words::integer(qint64 v) const
{
    return (m_de ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English, QLocale::UnitedKingdom))
        .toString(v);
}

QString Words::date(qint64 day, bool weekday) const
{
    const QDate d = MonitorText::dayDate(day);
    static const char *const de[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    static const char *const en[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const QString text = m_de ? d.toString(QStringLiteral("dd.MM.yyyy")) : d.toString(Qt::ISODate);
    if (!weekday)
        return text;
    // QDate counts Monday as 1 and Sunday as 7, so subtracting 1 indexes the arrays.
    return QString::fromLatin1((m_de ? de : en)[d.dayOfWeek() - 1]) + QLatin1Char(' ') + text;
}

QString Words::clock(const Stamp &t, bool withSeconds) const
{
    const qint64 ms = t.localMsOfDay();
    // Milliseconds in a day stay below 86,400,000, so they fit in int.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    return time.toString(withSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

QString Words::dateTime(const Stamp &t) const
{
    // The offset is in seconds: 7200 gives "UTC+02:00", and −12600 gives a minus sign, 3 hours and
    // 210 % 60 = 30 minutes, "UTC-03:30".
    const int off = t.offsetS;
    const QString offset = QStringLiteral("UTC%1%2:%3")
                               .arg(off < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                               .arg(std::abs(off) / 3600, 2, 10, QLatin1Char('0'))
                               .arg(std::abs(off) / 60 % 60, 2, 10, QLatin1Char('0'));
    return date(t.localDay(), false) + QLatin1Char(' ') + clock(t, true) + QStringLiteral(" (") + offset + QLatin1Char(')');
}

QString Words::verdict(TaLaerm::Verdict v) const
{
    switch (v) {
    case TaLaerm::Verdict::Ok: return (*this)("ok", "eingehalten");
    case TaLaerm::Verdict::Exceeded: return (*this)("exceeded", "überschritten");
    case TaLaerm::Verdict::Incomplete: break;
    }
    // Incomplete leaves the switch and reaches this return, as Holiday and KUR do in the two
    // functions below.
    return (*this)("incomplete", "unvollständig");
}

QString Words::dayType(TaLaerm::DayType t) const
{
    switch (t) {
    case TaLaerm::DayType::Workday: return (*this)("workday", "Werktag");
    case TaLaerm::DayType::Sunday: return (*this)("Sunday", "Sonntag");
    case TaLaerm::DayType::Holiday: break;
    }
    return (*this)("public holiday", "Feiertag");
}

QString Words::areaName(TaLaerm::Area a) const
{
    switch (a) {
    case TaLaerm::Area::GI: return (*this)("industrial area (GI)", "Industriegebiet (GI)");
    case TaLaerm::Area::GE: return (*this)("commercial area (GE)", "Gewerbegebiet (GE)");
    case TaLaerm::Area::MU: return (*this)("urban area (MU)", "urbanes Gebiet (MU)");
    case TaLaerm::Area::MI: return (*this)("mixed, village or core area (MI, MD, MK)", "Misch-, Dorf- oder Kerngebiet (MI, MD, MK)");
    case TaLaerm::Area::WA: return (*this)("general residential area (WA)", "allgemeines Wohngebiet (WA)");
    case TaLaerm::Area::WR: return (*this)("pure residential area (WR)", "reines Wohngebiet (WR)");
    case TaLaerm::Area::KUR: break;
    }
    return (*this)("spa area, hospital or care home (KUR)", "Kurgebiet, Krankenhaus oder Pflegeanstalt (KUR)");
}

QString Words::bytes(qint64 n) const
{
    return integer(n) + (m_de ? QStringLiteral(" Bytes") : QStringLiteral(" bytes"));
}

} // namespace Report
