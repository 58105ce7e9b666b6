#include "chart/LineGaps.h"

#include <algorithm>
#include <vector>

double lineGapThreshold(const double *sortedKeys, qsizetype count)
{
    return lineGapThreshold(count, [sortedKeys](qsizetype i) { return sortedKeys[i]; });
}

double lineGapThreshold(qsizetype count, const std::function<double(qsizetype)> &keyAt)
{
    constexpr double kNone = std::numeric_limits<double>::infinity();
    const qsizetype stepCount = count - 1;
    if (stepCount < kLineGapMinSteps)
        return kNone;
    // Step i lies between keys i and i + 1. A long run is measured on steps spread evenly over
    // it: they tell its pace as well as all of them do, and a redraw of a million points costs
    // no sorting of a million steps.
    const qsizetype taken = std::min(stepCount, kLineGapSampledSteps);
    std::vector<double> steps;
    steps.reserve(size_t(taken));
    for (qsizetype k = 0; k < taken; ++k) {
        const qsizetype i = taken == stepCount ? k : qsizetype(double(k) * double(stepCount) / double(taken));
        steps.push_back(keyAt(i + 1) - keyAt(i));
    }
    const auto middle = steps.begin() + qsizetype(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    const double median = *middle;
    if (!(median > 0))
        return kNone;
    // Steady: at least four steps in five lie within half and twice the median.
    const auto steady = std::count_if(steps.begin(), steps.end(),
                                      [median](double s) { return s >= median / 2 && s <= median * 2; });
    if (steady * 5 < qsizetype(steps.size()) * 4)
        return kNone;
    return median * kLineGapFactor;
}
