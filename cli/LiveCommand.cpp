/*
 * Turns the meter's live readings into output. liveStdoutLine formats one sample for standard
 * output, and graphTextSink makes a sink that writes each sample through a shared
 * GraphLineFormatter and flushes it. runLiveSampling drives a RealTimeRecorder from the meter's
 * reading signal and hands every appended sample to the sink, until the recorder finishes, the
 * sink fails or a stop is requested.
 */
#include "cli/LiveCommand.h"

#include "app/TDateTime.h"
#include "cli/CliLink.h"
#include "data/DateTimeText.h"
#include "link/LiveReading.h"
#include "realtime/RealTimeRecorder.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <memory>

QString liveStdoutLine(double t, float level)
{
    // The time is printed with milliseconds, then a tab, then the level with one decimal, so a
    // level of 63.27 prints as 63.3.
    return fromTDateTime(t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('\t')
           + QString::number(double(level), 'f', 1);
}

LiveSink graphTextSink(QIODevice &device, char separator)
{
    // The formatter is shared so that every copy of the returned function writes through the same
    // formatter state. The device is captured by reference and must outlive the sink.
    auto formatter = std::make_shared<GraphLineFormatter>(separator);
    return [&device, formatter](TDateTime t, float level) {
        if (!formatter->write(device, t, level))
            return false;
        auto *file = qobject_cast<QFileDevice *>(&device);
        // A device that is not a file is not flushed, while for a file a failed flush counts as a
        // failed write.
        return !file || file->flush();
    };
}

int runLiveSampling(CliLink &cli, const LiveOptions &options, const LiveSink &sink,
                    const std::function<bool()> &stopRequested)
{
    LinkState &state = cli.state();
    RealTimeRecorder recorder(state);
    // Every sample is written the moment it is taken.
    bool failed = false;
    const Recording &recording = recorder.recording();
    // The sink runs once for each appended sample. A false result is only noted here; the wait
    // loop below then ends.
    QObject::connect(&recording, &Recording::appended, [&](int k) {
        if (!sink(recording.times()[size_t(k)], recording.levels()[size_t(k)]))
            failed = true;
    });
    recorder.now = [&cli] { return cli.clock().now(); };
    recorder.begin(options.count, float(options.interval), cli.clock().now());

    const QMetaObject::Connection readings = QObject::connect(
        &cli.meter(), &Meter::reading, [&](const LiveReading &r) { recorder.sample(r.level, r.time); });
    while (recorder.running() && !failed && !stopRequested())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(readings);
    const int taken = recorder.sampleCount();
    // The recorder is stopped only when it ended early (failure or stop request). The count is
    // taken before that, and -1 replaces it when the sink failed.
    if (recorder.running())
        recorder.stop(cli.clock().now());
    return failed ? -1 : taken;
}
