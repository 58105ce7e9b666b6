#pragma once
// The report's words and numbers in its own language, whatever the program's or the system's:
// German with a decimal comma and dates as 05.06.2026, English with a point and ISO dates. Every
// figure is the text `k352-cli assess` prints for it, with the language's decimal separator.
#include "assess/TaLaerm.h"
#include "report/ReportRequest.h"

#include <QString>
#include <optional>

namespace Report {

class Words {
public:
    explicit Words(Language language) : m_de(language == Language::German) {}
    bool german() const { return m_de; }
    // The text in the report's language.
    QString operator()(const char *english, const char *german) const
    {
        return QString::fromUtf8(m_de ? german : english);
    }

    // A level as assess prints it ("54.4" / "54,4"); "–" where there is none.
    QString level(const std::optional<double> &v) const;
    // A figure with one decimal as assess prints coverages and seconds.
    QString fixed1(double v) const;
    QString integer(qint64 v) const;
    // "Fr 05.06.2026" / "Fri 2026-06-05"; day: days since 1970-01-01.
    QString date(qint64 day, bool weekday = true) const;
    // Local clock time of an instant: "22:15", with seconds when withSeconds.
    QString clock(const Stamp &t, bool withSeconds = false) const;
    // Date and local time with the UTC offset: "05.06.2026 22:15:00 (UTC+02:00)".
    QString dateTime(const Stamp &t) const;
    QString verdict(TaLaerm::Verdict v) const;
    QString dayType(TaLaerm::DayType t) const;
    QString areaName(TaLaerm::Area a) const;
    // A number of bytes: "1.234.567 Bytes" / "1,234,567 bytes".
    QString bytes(qint64 n) const;

private:
    QString decimal(QByteArray pointText) const;
    bool m_de;
};

} // namespace Report
