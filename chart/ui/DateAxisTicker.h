#pragma once
// The date axis: time of day over the date, with tick steps whose labels never repeat. Steps of
// whole seconds and more are labelled to the second (a 2.5 s step, which would label two ticks
// alike after truncation, becomes 2 s); below a second the labels carry as many decimals of the
// second as the step needs. Labels never run into each other: the number of ticks follows the
// axis's length.
#include <qcustomplot.h>

class DateAxisTicker : public QCPAxisTickerDateTime {
public:
    DateAxisTicker();
    // As many ticks as labels in the given font fit side by side along an axis of `pixels`, with
    // room between them (2 to 8).
    void fitTo(int pixels, const QFont &font);

protected:
    double getTickStep(const QCPRange &range) override;
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override;

private:
    int m_secondDecimals = 0;
    int m_axisPixels = 0;   // 0: not fitted to an axis yet
    int m_labelPixels = 1;
};
