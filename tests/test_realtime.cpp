// The real-time recording without a window: sampling, the automatic and the user's stop, the
// running extremes, the start dialog's arithmetic and the statistics every graph window shows.
#include "app/Catalogue.h"
#include "app/SystemFormats.h"
#include "graph/ChartStatistics.h"
#include "graph/SamplingRateChoice.h"
#include "link/Clock.h"
#include "monitor/LiveSampler.h"
#include "realtime/RealTimeRecorder.h"
#include "realtime/RealTimeSetup.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <vector>

namespace {

// TDateTime counts days, so at() turns seconds into a day fraction by this divisor.
constexpr double Day = 86400.0;
constexpr TDateTime T0 = 46365.5; // 9 Dec 2026, 12:00

TDateTime at(double seconds) { return T0 + seconds / Day; }

// A chart and statistics panel that remembers what the recording did to it.
struct FakeWindow : RealTimeTarget {
    // Starts at 2000 so a test sees when begin or stop sets the point count.
    int pointCount = 2000;
    // Prefilled with 9999 so unwritten points are recognisable; setPoint writes through at(),
    // which throws on an index past the end.
    std::vector<double> x = std::vector<double>(100000, 9999);
    std::vector<float> y = std::vector<float>(100000, 9999);
    double minX = 0, maxX = 0;
    int redraws = 0;
    bool fastest = false;
    bool restored = false;
    bool clearEnabled = true;
    bool cleared = false;
    QString startTime, maxLevel, maxTime, minLevel, minTime, average;
    int dataNo = -1;
    // All -1 until the recorder sets a span.
    SliderSpan slider{-1, -1, -1, -1};

    int points() const override { return pointCount; }
    void setPoints(int n) override { pointCount = n; }
    void resetData() override
    {
        std::fill(x.begin(), x.end(), 9999);
        std::fill(y.begin(), y.end(), 9999);
    }
    void setPoint(int k, TDateTime tx, float ty) override
    {
        x.at(k) = tx;
        y.at(k) = ty;
    }
    void setManualMinX(double v) override { minX = v; }
    double manualMaxX() const override { return maxX; }
    void setManualMaxX(double v) override { maxX = v; }
    void redraw() override { ++redraws; }
    bool fastestRateShown() const override { return fastest; }
    void restoreNormal() override { restored = true; }
    void setClearEnabled(bool e) override { clearEnabled = e; }
    void clearStatistics() override { cleared = true; }
    void setStartTime(const QString &t) override { startTime = t; }
    void setMaximum(const QString &l, const QString &t) override { maxLevel = l, maxTime = t; }
    void setMinimum(const QString &l, const QString &t) override { minLevel = l, minTime = t; }
    void setDataNo(int n) override { dataNo = n; }
    void setAverage(const QString &t) override { average = t; }
    void setSlider(const SliderSpan &s) override { slider = s; }
};

struct Rig {
    LinkState state;
    FakeWindow window;
    // Needs state already built, which the declaration order ensures.
    RealTimeRecorder recorder{state};
    QList<bool> runningCalls;
    double clockNow = 0;
    Rig()
    {
        // Hooks log each running notification and make the recorder's clock read clockNow, which
        // frames() moves before each sample.
        recorder.setTarget(&window);
        recorder.runningChanged = [this](bool on) { runningCalls << on; };
        recorder.now = [this] { return clockNow; };
    }
    // Frames every `step` seconds from `from` for `count` frames, levels from `level`.
    void frames(double from, double step, int count, const std::function<float(int)> &level)
    {
        for (int i = 0; i < count; ++i) {
            // Clock set before sample() so the recorder's now and the frame stamp agree.
            clockNow = at(from + i * step);
            recorder.sample(level(i), clockNow);
        }
    }
};

} // namespace

class TestRealTime : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test: germanFormats changes the default locale, and the other tests expect
    // texts like "70.0".
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void startResetsChartAndFields();
    void recordingEndsByItselfAtTheCount();
    void stopKeepsExactlyTheSamples();
    void stopWithoutSamples();
    void typedRateSelectsNearestEntryButSamplesAtItsOwnRate();
    void recordingAndMonitorKeepOneGrid();
    void extremesKeepTheEarlierTie();
    void fastestRateRedrawsEveryOtherSample();
    void nothingSampledWithoutRunningOrWindow();
    void closingTheWindowEndsTheRecording();
    void recordingWithoutWindowHoldsSamplesAndSignals();
    void periodTexts();
    void startDialogInput();
    void rateToEntryBoundaries();
    void chartStatisticsRateAndTies();
    void cursorStatisticsEitherOrder();
    void germanFormats();
};

void TestRealTime::startResetsChartAndFields()
{
    Rig r;
    r.window.setPoint(5, at(1), 60);
    r.recorder.begin(300, 0.5f, at(10));
    QCOMPARE(r.window.pointCount, 300);
    QCOMPARE(r.window.y[5], 9999.0f);
    QVERIFY(r.window.cleared);
    QCOMPARE(r.window.minX, at(10));
    // 0.0011574074 days × 86400 = 100 s: the chart opens on a 100-second span from the start.
    QCOMPARE(r.window.maxX, at(10) + 0.0011574074074074073);
    QVERIFY(!r.window.clearEnabled);
    QVERIFY(r.state.RealTimeRunning);
    QCOMPARE(r.state.SamplingInterval, 0.5f);
    QCOMPARE(r.runningCalls, QList<bool>{true});
    QCOMPARE(r.recorder.sampleCount(), 0);
    // -9999 and 9999 are the starting extremes before any sample.
    QCOMPARE(r.recorder.runningMaximum(), -9999.0f);
    QCOMPARE(r.recorder.runningMinimum(), 9999.0f);
}

void TestRealTime::recordingEndsByItselfAtTheCount()
{
    Rig r;
    r.recorder.begin(100, 1.0f, at(0));
    // Frames four times a second for far longer than 100 s.
    r.frames(1.0, 0.25, 1000, [](int i) { return 40.0f + (i % 50) * 0.1f; });
    // Frames from 1 s every 0.25 s against a 1 s rate; reaching 100 samples ends the run, notifies
    // false, sets the point count and marks the data unsaved.
    QCOMPARE(r.recorder.sampleCount(), 100);
    QVERIFY(!r.state.RealTimeRunning);
    QCOMPARE(r.window.pointCount, 100);
    QCOMPARE(r.runningCalls, (QList<bool>{true, false}));
    QCOMPARE(r.window.dataNo, 100);
    QVERIFY(r.state.RealTimeUnsaved);
    // One sample per second: the frames fall on the grid.
    for (int k = 1; k < 100; ++k)
        QVERIFY2((r.window.x[k] - r.window.x[k - 1]) * Day >= 1.0 - 1e-6, qPrintable(QString::number(k)));
    // Slider spans 0..99 with thumbs at 100 / 3 = 33 and 200 / 3 = 66.
    QCOMPARE(r.window.slider.max, 99);
    QCOMPARE(r.window.slider.a, 33);
    QCOMPARE(r.window.slider.b, 66);
}

void TestRealTime::stopKeepsExactlyTheSamples()
{
    Rig r;
    r.recorder.begin(2000, 0.2f, at(0));
    // Frames every 0.5 s are slower than the 0.2 s rate, so each frame is a sample: levels 50 to
    // 86.
    r.frames(0.5, 0.5, 37, [](int i) { return 50.0f + i; });
    QCOMPARE(r.recorder.sampleCount(), 37);
    // Stop shrinks the chart to the 37 samples and ends the x range at the stop time; thumbs at 37
    // / 3 = 12 and 74 / 3 = 24.
    r.recorder.stop(at(30));
    QCOMPARE(r.window.pointCount, 37);
    QCOMPARE(r.window.y[36], 86.0f);
    QCOMPARE(r.window.maxX, at(30));
    QCOMPARE(r.window.slider.min, 0);
    QCOMPARE(r.window.slider.max, 36);
    QCOMPARE(r.window.slider.a, 12);
    QCOMPARE(r.window.slider.b, 24);
    QCOMPARE(r.window.average, QString("68.0")); // mean of 50 .. 86
    QVERIFY(r.window.restored);
    QVERIFY(r.window.clearEnabled);
    QVERIFY(!r.state.RealTimeRunning);
    // A later frame is not sampled any more.
    r.recorder.sample(99, at(40));
    QCOMPARE(r.recorder.sampleCount(), 37);
}

void TestRealTime::stopWithoutSamples()
{
    Rig r;
    r.recorder.begin(2000, 0.2f, at(0));
    r.recorder.stop(at(5));
    // With no samples the average shows 0.0 and the slider keeps max -1.
    QCOMPARE(r.window.average, QString("0.0"));
    QCOMPARE(r.window.pointCount, 0);
    QCOMPARE(r.window.slider.max, -1);
}

void TestRealTime::typedRateSelectsNearestEntryButSamplesAtItsOwnRate()
{
    // A count with a leading space is accepted; 0.3 s is not a list entry and maps to the nearest
    // one.
    const RealTimeStart s = readRealTimeStart(" 2000", "0.3");
    QVERIFY(s.ok);
    QCOMPARE(RateToEntry(s.rate), 2); // the 0.5 s entry
    Rig r;
    r.recorder.begin(s.count, s.rate, at(0));
    r.frames(0.1, 0.1, 100, [](int) { return 60.0f; });
    // Not every 0.5 s: sample k is the first frame at or after 0.3·k s (within the 0.1 s between
    // frames), to 10.0 s.
    QCOMPARE(r.recorder.sampleCount(), 34);
    // Each sample is checked against its grid point 0.3·k; 34 samples cover k = 0..33, since 0.3 ×
    // 34 = 10.2 s lies past the last frame.
    for (int k = 0; k < r.recorder.sampleCount(); ++k) {
        const double late = (r.window.x[k] - at(0.3 * k)) * Day;
        QVERIFY2(late >= -1e-6 && late < 0.1 + 1e-6, qPrintable(QString::number(late)));
    }
}

void TestRealTime::recordingAndMonitorKeepOneGrid()
{
    // Frames ten a second, each 0 to 45 ms late as a serial link delivers them. 150 values at
    // 0.2 s take 30 s: sample k is the first frame at or after 0.2·k s, so the last comes within
    // a frame of 29.8 s (waiting 0.2 s after each sample would take 150 waits plus the lateness).
    std::vector<qint64> arrivals;
    // Arrival k at 100k ms plus (37k mod 46) ms, so 0 to 45 ms late.
    for (int k = 0; k < 400; ++k)
        arrivals.push_back(100 * k + (k * 37) % 46);
    Rig r;
    r.recorder.begin(150, 0.2f, at(0));
    for (const qint64 ms : arrivals) {
        // Stop feeding once the recorder has ended itself at 150 samples.
        if (!r.state.RealTimeRunning)
            break;
        r.clockNow = at(double(ms) / 1000);
        r.recorder.sample(60, r.clockNow);
    }
    QCOMPARE(r.recorder.sampleCount(), 150);
    std::vector<qint64> recorded;
    for (int k = 0; k < 150; ++k) {
        recorded.push_back(std::llround((r.window.x[size_t(k)] - at(0)) * Day * 1000));
        // Expected sample k: the first arrival at or after 200k ms.
        const auto first = std::lower_bound(arrivals.begin(), arrivals.end(), 200 * k);
        QCOMPARE(recorded.back(), *first);
    }
    QVERIFY2(recorded.back() >= 29800 && recorded.back() < 29900, qPrintable(QString::number(recorded.back())));

    // The monitor's sampler takes the same frames on its monotonic clock.
    QTemporaryDir dir;
    VirtualClock clock;
    // Monitor set up in a temporary directory on a virtual clock; sampleTaken collects each
    // sample's time as ms after t0.
    MonitorCore core({dir.path(), 200, 900, {}, {}, 0}, clock);
    const Stamp t0 = *MonitorText::parseStamp("2026-12-09T12:00:00.000+01:00");
    QVERIFY(!core.start(t0));
    std::vector<qint64> monitored;
    core.sampleTaken = [&](const Sample &s) { monitored.push_back(s.time.utcMs - t0.utcMs); };
    LiveSampler sampler(core, 200, 0);
    for (const qint64 ms : arrivals) {
        // Only frames up to the recorder's last sample are fed, so both lists should end on the
        // same frame.
        if (ms > recorded.back())
            break;
        MonitorReading reading;
        reading.time = {t0.utcMs + ms, t0.offsetS};
        // Each frame carries the same ms as both its wall-clock offset and its steadyMs.
        reading.steadyMs = ms;
        reading.tenths = 600;
        QVERIFY(!sampler.reading(reading));
    }
    QCOMPARE(monitored, recorded);
}

void TestRealTime::extremesKeepTheEarlierTie()
{
    Rig r;
    r.recorder.begin(10, 0, at(0));
    const float levels[] = {50, 70, 40, 70, 40, 60};
    // 70 comes at 2 s and 4 s, 40 at 3 s and 5 s; the reported times are the earlier ones, 2 s and
    // 3 s.
    r.frames(1, 1, 6, [&](int i) { return levels[i]; });
    QCOMPARE(r.recorder.runningMaximum(), 70.0f);
    QCOMPARE(r.recorder.maximumTime(), at(2));
    QCOMPARE(r.recorder.minimumTime(), at(3));
    QCOMPARE(r.window.maxLevel, QString("70.0"));
    QCOMPARE(r.window.maxTime, dateTimeText(at(2)));
    QCOMPARE(r.window.minLevel, QString("40.0"));
}

void TestRealTime::fastestRateRedrawsEveryOtherSample()
{
    Rig r;
    r.window.fastest = true;
    r.recorder.begin(1000, 0.1f, at(0));
    // Nine samples with the fastest rate shown give 4 redraws, one per two samples; three more
    // with it off redraw each time, 7 in all.
    r.frames(1, 0.5, 9, [](int) { return 50.0f; });
    QCOMPARE(r.window.redraws, 4);
    r.window.fastest = false;
    r.frames(10, 0.5, 3, [](int) { return 50.0f; });
    QCOMPARE(r.window.redraws, 7);
}

void TestRealTime::nothingSampledWithoutRunningOrWindow()
{
    Rig r;
    r.recorder.sample(50, at(10)); // not started
    QCOMPARE(r.recorder.sampleCount(), 0);
    QVERIFY(!r.state.RealTimeUnsaved);
    r.recorder.begin(10, 0.2f, at(0));
    // Once the target is removed, frames are dropped even while running.
    r.recorder.setTarget(nullptr);
    r.recorder.sample(50, at(10));
    QCOMPARE(r.recorder.sampleCount(), 0);
    // The grid starts with the recording: the first frame is a sample, then one per slot; a
    // slot without a frame is left out, not made up afterwards.
    Rig q;
    q.recorder.begin(10, 1.0f, at(0));
    // Grid at 0, 1, 2, … s from begin: 0.5 fills slot 0, 0.9 is skipped, 1.05 fills slot 1, 1.95
    // is skipped, 2.0 fills slot 2; slots 3 and 4 stay empty, 5.5 fills slot 5, 5.7 falls in the
    // same slot, 6.0 fills slot 6.
    for (double t : {0.5, 0.9, 1.05, 1.95, 2.0, 5.5, 5.7, 6.0})
        q.recorder.sample(50, at(t));
    QCOMPARE(q.recorder.sampleCount(), 5);
    for (int k = 0; k < 5; ++k)
        QCOMPARE(q.window.x[k], at(std::array{0.5, 1.05, 2.0, 5.5, 6.0}[k]));
}

void TestRealTime::recordingWithoutWindowHoldsSamplesAndSignals()
{
    LinkState state;
    RealTimeRecorder recorder(state);
    // The recording holds samples and emits signals with no window attached.
    const Recording &rec = recorder.recording();
    QList<int> appended;
    int finished = 0, cleared = 0;
    QObject::connect(&rec, &Recording::appended, [&](int k) { appended << k; });
    QObject::connect(&rec, &Recording::finished, [&] { ++finished; });
    QObject::connect(&rec, &Recording::cleared, [&] { ++cleared; });
    recorder.begin(3, 1.0f, at(0));
    QCOMPARE(rec.capacity(), 3);
    QCOMPARE(rec.rate(), 1.0);
    const std::array levels{62.0f, 70.0f, 58.0f, 99.0f};
    // Four levels against a count of 3: the fourth, 99, arrives after the end.
    for (int i = 0; i < 4; ++i)
        recorder.sample(levels[size_t(i)], at(i));
    // The third sample reaches the count: the recording ends by itself and keeps exactly three.
    QVERIFY(!recorder.running());
    QCOMPARE(appended, QList<int>({0, 1, 2}));
    QCOMPARE(finished, 1);
    QCOMPARE(rec.times(), std::vector<TDateTime>({at(0), at(1), at(2)}));
    QCOMPARE(rec.levels(), std::vector<float>({62.0f, 70.0f, 58.0f}));
    QCOMPARE(rec.maximum(), 70.0f);
    QCOMPARE(rec.maximumTime(), at(1));
    QCOMPARE(rec.minimum(), 58.0f);
    QCOMPARE(rec.minimumTime(), at(2));
    // (62 + 70 + 58) / 3.
    QCOMPARE(rec.average(), 190.0 / 3);
    QVERIFY(state.RealTimeUnsaved);
    const int clearedBefore = cleared;
    // Clearing empties the recording and emits cleared; the average falls back to 0.0.
    recorder.samplesCleared();
    QCOMPARE(cleared, clearedBefore + 1);
    QCOMPARE(rec.count(), 0);
    QCOMPARE(rec.average(), 0.0);
}

void TestRealTime::closingTheWindowEndsTheRecording()
{
    Rig r;
    r.recorder.begin(10, 0.2f, at(0));
    r.frames(1, 1, 3, [](int) { return 50.0f; });
    // Closing the window discards the samples and detaches the target without a running-false
    // notification.
    r.recorder.windowClosed();
    QVERIFY(!r.state.RealTimeRunning);
    QCOMPARE(r.recorder.sampleCount(), 0);
    QCOMPARE(r.runningCalls, QList<bool>{true});
    QVERIFY(!r.recorder.target());
}

void TestRealTime::periodTexts()
{
    // initialPeriodText works on 2000 values: 2000 × 0.2 = 400 s gives 0:6:40 and 2000 × 30 =
    // 60000 s gives 16:40:0, both unpadded; recordingPeriodText pads, so 99999 × 30 = 2999970 s
    // gives 833:19:30.
    QCOMPARE(initialPeriodText(0.2), QString("0:6:40"));
    QCOMPARE(recordingPeriodText(2000, 0.2), QString("0:06:40"));
    QCOMPARE(recordingPeriodText(99999, 30), QString("833:19:30"));
    QCOMPARE(recordingPeriodText(0, 30), QString("0:00:00"));
    QCOMPARE(initialPeriodText(30), QString("16:40:0"));
}

void TestRealTime::startDialogInput()
{
    int n = 0;
    // Spaces around the number are allowed; spaces inside it and exponent form are not.
    QVERIFY(parseValueCount(" 2000", &n) && n == 2000);
    QVERIFY(parseValueCount("  12  ", &n) && n == 12);
    QVERIFY(!parseValueCount("     ", &n));
    QVERIFY(!parseValueCount("20 00", &n));
    QVERIFY(!parseValueCount("1e3", &n));

    // The count error quotes the text as typed, spaces included; zero is rejected too.
    RealTimeStart s = readRealTimeStart("20 00", "0.2");
    QVERIFY(!s.ok);
    QCOMPARE(s.message, QString("20 00 nicht gültig"));
    s = readRealTimeStart("    0", "0.2");
    QVERIFY(!s.ok);
    QCOMPARE(s.message, QString("    0 nicht gültig"));
    s = readRealTimeStart(" 2000", "abc");
    QVERIFY(!s.ok);
    QCOMPARE(s.message, QString("'abc' is not a valid floating point value"));
    s = readRealTimeStart("99999", "30.0");
    QVERIFY(s.ok);
    QCOMPARE(s.count, 99999);
    QCOMPARE(s.rate, 30.0f);
}

void TestRealTime::rateToEntryBoundaries()
{
    // A value exactly on a boundary goes to the higher entry (0.15 gives 1, 0.25 gives 2); 30.5
    // gives -1.
    QCOMPARE(RateToEntry(0), 0);
    QCOMPARE(RateToEntry(0.1499), 0);
    QCOMPARE(RateToEntry(0.15), 1);
    QCOMPARE(RateToEntry(0.25), 2);
    QCOMPARE(RateToEntry(0.55), 3);
    QCOMPARE(RateToEntry(1.5), 4);
    QCOMPARE(RateToEntry(2.5), 5);
    QCOMPARE(RateToEntry(5.5), 6);
    QCOMPARE(RateToEntry(10.5), 7);
    QCOMPARE(RateToEntry(20.5), 8);
    QCOMPARE(RateToEntry(30.4999), 8);
    QCOMPARE(RateToEntry(30.5), -1);
    // Every listed rate maps back to its own index.
    for (int i = 0; i < 9; ++i)
        QCOMPARE(RateToEntry(SamplingRates[i]), i);
}

void TestRealTime::chartStatisticsRateAndTies()
{
    std::vector<double> x;
    std::vector<float> y;
    for (int i = 0; i < 10; ++i) {
        x.push_back(at(i));
        // Ties: 80 at 3 and 7, 30 at 5 and 8; the earlier ones win.
        y.push_back(i == 3 || i == 7 ? 80.0f : 50.0f + i);
    }
    y[5] = 30;
    y[8] = 30;
    const ChartStatistics s = chartStatistics(x.data(), y.data(), 10);
    QCOMPARE(s.count, 10);
    QCOMPARE(levelText(s.rate), QString("0.9"));
    QCOMPARE(s.maxIndex, 3);
    QCOMPARE(s.maxTime, at(3));
    QCOMPARE(s.minIndex, 5);
    QCOMPARE(s.startTime, at(0));
    // Zero points give count 0 and average 0.0.
    QCOMPARE(chartStatistics(x.data(), y.data(), 0).count, 0);
    QCOMPARE(chartStatistics(x.data(), y.data(), 0).average, 0.0);
}

void TestRealTime::cursorStatisticsEitherOrder()
{
    const double x[] = {at(0), at(1), at(2), at(3), at(4)};
    const float y[] = {50, 70, 70, 40, 60};
    // Cursors given as 4 then 1 cover points 1..4 inclusive: 70, 70, 40, 60, average 60.
    const CursorStatistics s = cursorStatistics(x, y, 5, 4, 1);
    QVERIFY(s.valid);
    QCOMPARE(s.maximum, 70.0f);
    QCOMPARE(s.maxTime, at(1)); // the earlier of the equal maxima
    QCOMPARE(s.minimum, 40.0f);
    QCOMPARE(s.average, 60.0);
    const CursorStatistics same = cursorStatistics(x, y, 5, 1, 4);
    QCOMPARE(same.average, s.average);
    // Both cursors on one point make it both maximum and minimum.
    const CursorStatistics one = cursorStatistics(x, y, 5, 3, 3);
    QCOMPARE(one.maximum, 40.0f);
    QCOMPARE(one.minimum, 40.0f);
    QCOMPARE(one.minTime, at(3));
    QVERIFY(!cursorStatistics(x, y, 0, 0, 0).valid); // no points
    // 3723 s past 12:00 is 13:02:03; levels show with one decimal.
    QCOMPARE(cursorLineLabel(at(3723), 54.44f), QString("|t13:02:03\n54.4dB"));
    QCOMPARE(pointerReadout(61.25, at(3723)), QString("61.3dB@13:02:03"));
}

void TestRealTime::germanFormats()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(samplingRateTexts().first(), QString("0,1"));
    QCOMPARE(samplingRateTexts().last(), QString("30,0"));
    QCOMPARE(levelText(54.44), QString("54,4"));
    // The half second is dropped from the shown time.
    QCOMPARE(dateTimeText(at(3723.5)), QString("09.12.26 13:02:03"));
    const RealTimeStart s = readRealTimeStart(" 2000", "0,3");
    QVERIFY(s.ok);
    QCOMPARE(s.rate, 0.3f);
    QVERIFY(!readRealTimeStart(" 2000", "0.3x").ok);
    // No group separators, neither typed nor shown: "0.500" is not 500 s, 1200 s is "1200,0".
    const RealTimeStart grouped = readRealTimeStart(" 2000", "0.500");
    QVERIFY(!grouped.ok);
    QCOMPARE(grouped.message, QString("'0.500' is not a valid floating point value"));
    // With "1.000" the rate comes out as the 0.2 passed in.
    QCOMPARE(chooseSamplingRate("1.000", false, 0.2).rate, 0.2);
    // Output has no grouping either.
    QCOMPARE(levelText(1200.0), QString("1200,0"));
    QCOMPARE(levelText(-12345.0), QString("-12345,0"));
}

QTEST_GUILESS_MAIN(TestRealTime)
#include "test_realtime.moc"
