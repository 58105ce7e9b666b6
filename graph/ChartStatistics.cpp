/*
 * Computes the figures that graph windows show: the list entry for a sampling rate, statistics
 * over all points and between two cursors, the point nearest to an X, and the label texts. A point
 * without a level is NaN. chartReadings turns chart data into such arrays, and both statistics
 * functions skip NaN points and count them in leftOut.
 */
#include "graph/ChartStatistics.h"

#include "app/SystemFormats.h"
#include "chart/ChartData.h"

#include <algorithm>
#include <cmath>
#include <limits>

QStringList samplingRateTexts()
{
    QStringList out;
    for (double r : SamplingRates)
        out << levelText(r);
    return out;
}

int RateToEntry(double r)
{
    // Each bound lies between two neighbouring rates: 0.3 s is not below 0.25 but is below 0.55,
    // so it gives entry 2 (0.5 s). Anything from 30.5 up gives -1.
    constexpr double bounds[9] = {0.15, 0.25, 0.55, 1.5, 2.5, 5.5, 10.5, 20.5, 30.5};
    for (int i = 0; i < 9; ++i) {
        if (r < bounds[i])
            return i;
    }
    return -1;
}

ChartStatistics chartStatistics(const double *x, const float *y, int n)
{
    ChartStatistics s;
    if (n <= 0 || !x || !y)
        return s;
    s.count = n;
    s.startTime = x[0];
    // X is in days, so multiplying by 86400 gives seconds. The span is divided by n: ten points
    // from 0 s to 9 s give 0.9 s.
    s.rate = (x[n - 1] - x[0]) * 86400.0 / n;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const float v = y[i];
        if (std::isnan(v)) {
            ++s.leftOut;
            continue;
        }
        ++s.readings;
        sum += v;
        if (v > s.maximum) {
            s.maximum = v;
            s.maxIndex = i;
        }
        if (v < s.minimum) {
            s.minimum = v;
            s.minIndex = i;
        }
    }
    s.average = s.readings > 0 ? sum / s.readings : 0.0;
    // When every point is NaN the indices stay -1, so maximum and minimum keep their -9999/9999
    // starting values and their times stay 0.
    if (s.maxIndex >= 0)
        s.maxTime = x[s.maxIndex];
    if (s.minIndex >= 0)
        s.minTime = x[s.minIndex];
    return s;
}

SliderSpan sliderSpan(int n)
{
    SliderSpan s;
    s.min = 0;
    s.max = n - 1;
    // For n = 9 the range is 0..8 and the thumbs sit at A = 3 and B = 6; for n = 0, max is -1.
    s.a = n / 3;
    s.b = (2 * n) / 3;
    return s;
}

int nearestPoint(const double *x, int first, int last, double value)
{
    if (!x || last <= first || !std::isfinite(value))
        return first;
    // lower_bound finds the first X at or above value in first..last inclusive. That point is then
    // compared with the one before it, and a tie goes to the earlier. For x = 1, 2, 4 and value 3
    // it lands on 4 (i = 2); 3-2 ≤ 4-3, so the result is 1.
    const double *it = std::lower_bound(x + first, x + last + 1, value);
    if (it == x + last + 1)
        return last;
    const int i = int(it - x);
    if (i > first && value - x[i - 1] <= x[i] - value)
        return i - 1;
    return i;
}

CursorStatistics cursorStatistics(const double *x, const float *y, int n, int a, int b)
{
    CursorStatistics s;
    // Both cursors are clamped into 0..n-1 in either order; when lo > hi (for example n = 0) the
    // result keeps valid false.
    const int lo = std::max(0, std::min(a, b));
    const int hi = std::min(n - 1, std::max(a, b));
    if (!x || !y || lo > hi)
        return s;
    double sum = 0;
    for (int i = lo; i <= hi; ++i) {
        const float v = y[i];
        if (std::isnan(v)) {
            ++s.leftOut;
            continue;
        }
        ++s.readings;
        sum += v;
        if (v > s.maximum) {
            s.maximum = v;
            s.maxTime = x[i];
        }
        if (v < s.minimum) {
            s.minimum = v;
            s.minTime = x[i];
        }
    }
    s.average = s.readings > 0 ? sum / s.readings : 0.0;
    s.valid = true;
    return s;
}

QString pointLevelText(float y)
{
    return std::isnan(y) ? QStringLiteral("----") : levelText(y);
}

QString cursorLineLabel(TDateTime x, float y)
{
    return QStringLiteral("|t") + timeText(x) + QLatin1Char('\n') + pointLevelText(y) + QStringLiteral("dB");
}

QString pointerReadout(double level, TDateTime x)
{
    return levelText(level) + QStringLiteral("dB@") + timeText(x);
}

std::vector<float> chartReadings(const ChartData &data, float nullValue)
{
    const int n = data.Subsets() > 0 ? data.Points() : 0;
    std::vector<float> levels(size_t(std::max(0, n)));
    if (n <= 0)
        return levels;
    const double *x = data.xArray(0);
    const float *y = data.yArray(0);
    for (int i = 0; i < n; ++i) {
        // A point counts as a reading only when its X is non-zero (it was recorded), its Y is
        // finite and its Y differs from nullValue.
        const bool reading = x[i] != 0 && std::isfinite(y[i]) && y[i] != nullValue;
        levels[size_t(i)] = reading ? y[i] : std::numeric_limits<float>::quiet_NaN();
    }
    return levels;
}
