#include "monitor/LevelHistogram.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kMaxTenths = 2000;
constexpr long double kScale = 1048576.0L; // 2^20: 0.0 dB is still resolved to a millionth

// round(2^20 * 10^(L/10)) for every tenth of a dB from 0 to 200 dB; at most about 2^87.
const std::array<__int128, kMaxTenths + 1> &energies()
{
    static const auto table = [] {
        std::array<__int128, kMaxTenths + 1> t{};
        for (int i = 0; i <= kMaxTenths; ++i)
            t[size_t(i)] = static_cast<__int128>(std::roundl(kScale * std::pow(10.0L, i / 100.0L)));
        return t;
    }();
    return table;
}

} // namespace

void LevelHistogram::add(int tenths)
{
    if (m_bins.empty()) {
        m_low = tenths;
        m_bins.assign(1, 0);
    } else if (tenths < m_low) {
        // Room below for more than this one, so that a falling level does not move the bins each time.
        const int grow = std::max(m_low - tenths, 50);
        m_bins.insert(m_bins.begin(), size_t(grow), 0);
        m_low -= grow;
    } else if (tenths - m_low >= int(m_bins.size())) {
        m_bins.resize(size_t(std::max(tenths - m_low + 1, int(m_bins.size()) + 50)), 0);
    }
    ++m_bins[size_t(tenths - m_low)];
    m_min = m_count == 0 ? tenths : std::min(m_min, tenths);
    m_max = m_count == 0 ? tenths : std::max(m_max, tenths);
    ++m_count;
}

int LevelHistogram::valueAt(qint64 rank) const
{
    qint64 seen = 0;
    for (int i = m_min; i <= m_max; ++i) {
        seen += m_bins[size_t(i - m_low)];
        if (seen > rank)
            return i;
    }
    return m_max;
}

double LevelHistogram::exceeded(double n) const
{
    if (m_count == 0)
        return 0.0;
    const double h = double(m_count - 1) * (1.0 - n / 100.0);
    const qint64 lo = qint64(std::floor(h));
    const int a = valueAt(lo);
    const int b = lo + 1 < m_count ? valueAt(lo + 1) : a;
    return (double(a) + (double(b) - double(a)) * (h - double(lo))) / 10.0;
}

void EnergyMean::add(int tenths, qint64 ms)
{
    m_sum += energies()[size_t(std::clamp(tenths, 0, kMaxTenths))] * ms;
    m_weight += ms;
}

double EnergyMean::level() const
{
    if (m_weight == 0)
        return 0.0;
    return double(10.0L * std::log10(static_cast<long double>(m_sum) / static_cast<long double>(m_weight) / kScale));
}
