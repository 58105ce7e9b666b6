#include "chart/ui/DateAxisTicker.h"

#include <QDateTime>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

DateAxisTicker::DateAxisTicker()
{
    // The plot's keys are wall-clock seconds counted as if in UTC, so local times show unshifted.
    setDateTimeSpec(Qt::UTC);
    setDateTimeFormat(QStringLiteral("hh:mm:ss\ndd.MM.yyyy"));
}

void DateAxisTicker::fitTo(int pixels, const QFont &font)
{
    const QFontMetrics fm(font);
    // The widest label: a time with milliseconds, or the date under it; and two blanks of room.
    m_labelPixels = std::max(fm.horizontalAdvance(QStringLiteral("00:00:00.000")),
                             fm.horizontalAdvance(QStringLiteral("00.00.0000")))
                    + 2 * fm.horizontalAdvance(QLatin1Char(' '));
    m_axisPixels = std::max(1, pixels);
    setTickCount(std::clamp(m_axisPixels / m_labelPixels, 2, 8));
}

double DateAxisTicker::getTickStep(const QCPRange &range)
{
    // The step the date ticker picks for the wanted number of ticks, fewer ticks as long as two
    // neighbouring labels would not have room (its steps are rounded to whole minutes, hours ...,
    // which may give more ticks than asked for).
    const int wanted = mTickCount;
    const double least = m_axisPixels > 0 ? range.size() * m_labelPixels / m_axisPixels : 0.0;
    double step = 0;
    for (int count = wanted; count >= 1; --count) {
        mTickCount = count;
        step = QCPAxisTickerDateTime::getTickStep(range);
        if (step == 2.5)
            step = 2;
        if (step >= least)
            break;
    }
    mTickCount = wanted;
    m_secondDecimals = 0;
    // Decimals that tell every multiple of the step apart (a step of 0.25 s needs two).
    while (m_secondDecimals < 3) {
        const double scaled = step * std::pow(10.0, m_secondDecimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            break;
        ++m_secondDecimals;
    }
    return step;
}

QString DateAxisTicker::getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision)
{
    if (m_secondDecimals == 0)
        return QCPAxisTickerDateTime::getTickLabel(tick, locale, formatChar, precision);
    const qint64 ms = qint64(std::llround(tick * 1000));
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    const QString fraction = QString::number(ms % 1000 + (ms % 1000 < 0 ? 1000 : 0)).rightJustified(3, QLatin1Char('0'));
    return t.toString(QStringLiteral("hh:mm:ss")) + QLocale().decimalPoint() + fraction.left(m_secondDecimals)
        + t.toString(QStringLiteral("\ndd.MM.yyyy"));
}
