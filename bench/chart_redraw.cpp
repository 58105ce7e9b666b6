// Chart widget speed and memory, offscreen: a full redraw against a bare QCustomPlot holding the
// same data in the same run (processor time of the drawing thread, the two taking turns), one
// appended sample in a real-time chart, and the memory of a chart's readings.
#include "chart/ui/PESGraph.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <qcustomplot.h>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kStart = 46000.5;

struct Readings {
    std::vector<double> x;
    std::vector<float> y;
};

Readings makeReadings(int n)
{
    Readings r;
    r.x.resize(size_t(n));
    r.y.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        r.x[size_t(i)] = kStart + i / 86400.0;
        r.y[size_t(i)] = float(60.0 + 20.0 * std::sin(i * 0.001) + (i % 7));
    }
    return r;
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The processor time this thread has used, in ms: on a machine busy with other work the wall
// clock says more about the others than about the redraw.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A full redraw of the chart widget: the arrays handed over, the plot's data rebuilt, drawn.
class ChartRedraw {
public:
    explicit ChartRedraw(const Readings &r) : m_r(r)
    {
        m_g.resize(kWidth, kHeight);
        m_g.setDateTimeMode(sgVBDateTime);
        m_g.setPoints(int(r.x.size()));
    }
    double once()
    {
        const double start = threadCpuMs();
        m_g.setXDataII(0, m_r.x.data(), qsizetype(m_r.x.size()));
        m_g.setYData(0, m_r.y.data(), qsizetype(m_r.y.size()));
        m_g.Redraw();
        return threadCpuMs() - start;
    }

private:
    const Readings &m_r;
    PESGraph m_g;
};

// The same work done directly: the arrays turned into the plot's data, scaled and drawn.
class BareRedraw {
public:
    explicit BareRedraw(const Readings &r) : m_r(r)
    {
        m_p.resize(kWidth, kHeight);
        m_p.setViewport(m_p.rect());
        auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
        ticker->setDateTimeSpec(Qt::UTC);
        m_p.xAxis->setTicker(ticker);
        m_graph = m_p.addGraph();
        m_graph->setAdaptiveSampling(true);
    }
    double once()
    {
        const double start = threadCpuMs();
        QVector<QCPGraphData> data;
        data.reserve(qsizetype(m_r.x.size()));
        for (size_t i = 0; i < m_r.x.size(); ++i)
            data.append(QCPGraphData((m_r.x[i] - 25569.0) * 86400.0, double(m_r.y[i])));
        m_graph->data()->set(data, true);
        m_p.rescaleAxes();
        m_p.replot();
        return threadCpuMs() - start;
    }

private:
    const Readings &m_r;
    QCustomPlot m_p;
    QCPGraph *m_graph = nullptr;
};

double realtimeSampleMs(bool manualScales)
{
    constexpr int kFilled = 100'000;
    constexpr int kSamples = 200;
    PESGraph g;
    g.resize(kWidth, kHeight);
    g.setDateTimeMode(sgVBDateTime);
    g.setPoints(kFilled + kSamples);
    if (manualScales) {
        g.setManualScaleControlX(sgManualMinAndMax);
        g.setManualMinX(kStart);
        g.setManualMaxX(kStart + (kFilled + kSamples) / 86400.0);
        g.setManualScaleControlY(sgManualMinAndMax);
        g.setManualMinY(30);
        g.setManualMaxY(130);
    }
    for (int i = 0; i < kFilled; ++i) {
        g.setXDataII(0, i, kStart + i / 86400.0);
        g.setYData(0, i, float(60 + i % 13));
    }
    g.PEactions(sgReinitAndReset);
    QElapsedTimer t;
    t.start();
    for (int i = kFilled; i < kFilled + kSamples; ++i) {
        g.setXDataII(0, i, kStart + i / 86400.0);
        g.setYData(0, i, float(60 + i % 13));
        g.PEactions(sgResetImage);
        g.PEactions(sgInvalidateImage);
    }
    return ms(t) / kSamples;
}

double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

double memoryOfSamplesMB(int samples)
{
    PESGraph g;
    g.resize(kWidth, kHeight);
    g.setDateTimeMode(sgVBDateTime);
    g.PEactions(sgResetImage);
    const double before = residentMB();
    g.setPoints(samples);
    for (int i = 0; i < samples; ++i) {
        g.setXDataII(0, i, kStart + i / 86400.0);
        g.setYData(0, i, float(60 + i % 13));
    }
    g.PEactions(sgResetImage);
    return residentMB() - before;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Memory first, before the large runs have grown the heap.
    const double memory = memoryOfSamplesMB(99'999);

    for (int n : {10'000, 100'000, 1'000'000}) {
        const Readings r = makeReadings(n);
        // The two take turns, so that whatever else the machine does meanwhile slows both alike.
        const int repeats = n >= 1'000'000 ? 7 : 21;
        ChartRedraw chartRun(r);
        BareRedraw bareRun(r);
        std::vector<double> chartTimes, bareTimes;
        for (int k = 0; k < repeats; ++k) {
            bareTimes.push_back(bareRun.once());
            chartTimes.push_back(chartRun.once());
        }
        const double bare = median(bareTimes);
        const double chart = median(chartTimes);
        std::printf("redraw_ms_%d: %.2f ms\n", n, chart);
        std::printf("bare_qcustomplot_ms_%d: %.2f ms\n", n, bare);
        std::printf("redraw_ratio_%d: %.2f ratio\n", n, chart / bare);
    }
    std::printf("realtime_sample_100k: %.2f ms\n", realtimeSampleMs(true));
    std::printf("realtime_sample_100k_autoscale: %.2f ms\n", realtimeSampleMs(false));
    std::printf("memory_99999: %.2f MB\n", memory);
    return 0;
}
