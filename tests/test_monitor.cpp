// The monitoring core on virtual time: journal lines of both forms and bad ones, period and day
// figures against hand-computed values (two levels, a short spell, restarts with another interval,
// A and C, a gap, a clock set back, a night across two dates under two sets of bands), both clock
// changes of 2026 at four period lengths, alarm spells, and live runs with restarts, a crash and a
// set-back clock giving byte for byte the files a rebuild from the journals gives; the sampler on
// live frames.
#include "link/Clock.h"
#include "monitor/GzipFile.h"
#include "monitor/Journal.h"
#include "monitor/LiveSampler.h"
#include "monitor/MonitorCore.h"
#include "monitor/SessionFeed.h"
#include "monitor/StatisticsStream.h"
#include "monitor/Summarize.h"
#include "support/CliProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include "support/Frames.h"
#include <ctime>

namespace {

using Steps = std::initializer_list<std::pair<double, int>>; // seconds after the start, tenths of a dB

Stamp at(const char *iso)
{
    const auto s = MonitorText::parseStamp(iso);
    if (!s)
        qFatal("bad time %s", iso);
    return *s;
}

// The instant in the test's time zone (Europe/Berlin), with its offset.
Stamp berlin(qint64 utcMs) { return {utcMs, QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()}; }

Sample sample(const Stamp &t, int tenths, Weighting w = Weighting::A)
{
    Sample s;
    s.time = t;
    s.tenths = tenths;
    s.weighting = w;
    return s;
}

Sample shifted(const Stamp &t0, double seconds, int tenths)
{
    return sample({t0.utcMs + qint64(std::llround(seconds * 1000)), t0.offsetS}, tenths);
}

QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QList<QByteArray> rowsOf(const QString &path)
{
    QList<QByteArray> rows = fileText(path).split('\n');
    rows.removeFirst();
    rows.removeLast(); // after the last LF
    return rows;
}

// Every row a stream gives for its lines, as a rebuild writes them.
struct Built {
    QList<QByteArray> periods;
    std::map<qint64, QByteArray> days;
};

Built build(int periodS, const std::function<void(StatisticsStream &)> &feed, Bands bands = {})
{
    StatisticsStream s(periodS, bands);
    Built b;
    s.dateLeaving = [&](StatisticsStream::Kind kind, qint64 day) {
        if (kind == StatisticsStream::Kind::Day)
            b.days[day] = s.dayOf(day)->row;
        for (const PeriodRows &p : s.periodsOf(day))
            b.periods << p.rows;
    };
    feed(s);
    s.finish();
    return b;
}

// count lines every stepMs from the first, the level (and more) from make.
void lines(StatisticsStream &s, const Stamp &first, int count, qint64 stepMs, const std::function<void(Sample &)> &make)
{
    for (int k = 0; k < count; ++k) {
        Sample line = sample({first.utcMs + k * stepMs, first.offsetS}, 600);
        make(line);
        s.add(line);
    }
}

qint64 startOf(const QByteArray &row, int field = 0)
{
    const QByteArray t = row.split(',').value(field);
    const auto s = MonitorText::parseStamp(std::string_view(t.constData(), size_t(t.size())), false);
    return s ? s->utcMs : -1;
}

} // namespace

class TestMonitor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void journalLinesOfBothFormsAndBadOnes()
    {
        const QByteArray t = "2026-12-11T14:03:07.250+01:00";
        struct Case {
            QByteArray line;
            bool ok;
            int leq = 0, max = 0, min = 0, frames = 0;
            quint8 flags = 0;
        };
        const Case cases[] = {
            {t + ",54.4,A,FAST", true, 544, 544, 544, 0},           // the older form: the spot level stands for all
            {t + ",54.4,C,SLOW,53.1,60.2,50.0,5,UO", true, 531, 602, 500, 5, UnderRange | OverRange},
            {t + ",54.4,A,FAST,,,,0,", true, 544, 544, 544, 0},     // no frame figures
            {t + ",0.0,A,FAST,0.0,0.0,0.0,1,O", true, 0, 0, 0, 1, OverRange},
            {t + ",200.0,A,FAST", true, 2000, 2000, 2000, 0},
            {t + ",200.1,A,FAST", false},                            // impossible levels
            {t + ",-0.5,A,FAST", false},
            {t + ",54.4,A,FAST,53.1,200.5,50.0,5,", false},
            {t + ",54.4,A,FAST,55.0,60.0,56.0,3,", false},           // min above leq
            {t + ",54.4,A,FAST,54.4,54.4,54.4,0,", false},           // figures of no frames
            {t + ",54.4,A,FAST,54.4,54.4,54.4,2,UU", false},
            {t + ",54.4,A,FAST,54.4,54.4,54.4,2,X", false},
            {t + ",54.4,A,FAST,54.4,54.4,54.4,2", false},            // a column short, and one more
            {t + ",54.4,A,FAST,54.4,54.4,54.4,2,,", false},
            {"2026-02-31T14:03:07.250+01:00,54.4,A,FAST", false},   // dates that do not exist
            {"2026-02-29T14:03:07.250+01:00,54.4,A,FAST", false},
            {"2028-02-29T14:03:07.250+01:00,54.4,A,FAST", true, 544, 544, 544, 0},
            {t + ",54.4,B,FAST", false},
        };
        for (const Case &c : cases) {
            const auto s = MonitorText::parseSampleLine(std::string_view(c.line.constData(), size_t(c.line.size())));
            QVERIFY2(bool(s) == c.ok, c.line.constData());
            if (!s)
                continue;
            QCOMPARE(std::tuple(s->leq(), s->max(), s->min(), s->frames, s->flags),
                     std::tuple(c.leq, c.max, c.min, c.frames, c.flags));
            QByteArray again;
            MonitorText::appendSampleLine(again, *s);
            QCOMPARE(MonitorText::parseSampleLine(std::string_view(again.constData(), size_t(again.size())))->leq(), c.leq);
        }

        // A journal of the older form with bad lines: each skipped and counted, the torn last one
        // left for later; appending upgrades the header and keeps the lines.
        QTemporaryDir dir;
        const QString path = Journal::fileName(dir.path(), at("2026-12-11T00:00:00.000+01:00").localDay());
        writeFile(path, Journal::OlderHeader + "\n" + t + ",54.4,A,FAST\n" + t + ",254.4,A,FAST\nnonsense\n" + t
                            + ",55.0,A,FAST\n" + t.left(12));
        JournalReader r(path);
        Sample s;
        int read = 0;
        while (r.next(s))
            ++read;
        QCOMPARE(read, 2);
        QCOMPARE(r.report().skipped, qint64(2));
        QCOMPARE(r.report().firstSkipped, qint64(3));
        QVERIFY(r.report().text().endsWith("2 lines skipped (not a sample: unreadable, or a level outside 0 to 200 dB), "
                                           "the first at line 3"));
        VirtualClock clock;
        JournalWriter w(clock, dir.path());
        Sample next = sample(at("2026-12-11T14:03:08.250+01:00"), 560);
        next.leqTenths = 550, next.maxTenths = 600, next.minTenths = 500, next.frames = 10;
        QVERIFY(!w.append(next));
        w.close();
        QCOMPARE(fileText(path), Journal::Header + "\n" + t + ",54.4,A,FAST\n" + t + ",254.4,A,FAST\nnonsense\n" + t
                                     + ",55.0,A,FAST\n2026-12-11T14:03:08.250+01:00,56.0,A,FAST,55.0,60.0,50.0,10,\n");

        // A journal that cannot be read says why.
        const QString gone = Journal::fileName(dir.path(), at("2026-12-12T00:00:00.000+01:00").localDay());
        QVERIFY(QFile::link(dir.filePath("unplugged/2026-12-12.samples.csv"), gone));
        QCOMPARE(Journal::files(dir.path()).size(), 2);
        const JournalReader unreadable(gone);
        QCOMPARE(unreadable.state(), JournalReader::State::Unreadable);
        QVERIFY2(unreadable.report().text().contains("cannot be read: No such file or directory"),
                 qPrintable(unreadable.report().text()));
    }

    void figuresFollowTheRules()
    {
        const Stamp t0 = at("2026-12-11T14:00:00.000+01:00");
        auto level = [](int tenths) { return [tenths](Sample &s) { s.tenths = tenths; }; };
        struct Case {
            const char *name;
            std::function<void(StatisticsStream &)> feed;
            QList<QByteArray> periods;
            QByteArray day; // the row of 2026-12-11, when checked
        };
        const Case cases[] = {
            {"two levels half the time, then a short spell within one line",
             [&](StatisticsStream &s) {
                 s.beginRun(t0.utcMs, 1000);
                 lines(s, shifted(t0, 0.5, 0).time, 1800, 1000, [&](Sample &l) {
                     const qint64 k = (l.time.utcMs - t0.utcMs) / 1000;
                     l.tenths = k < 450 ? 500 : k < 900 ? 700 : 600;
                     if (k == 1000) // ten frames: a 0.4 s spell at 90 dB among 60 dB
                         l.leqTenths = 750, l.maxTenths = 900, l.minTenths = 590, l.frames = 10;
                 });
             },
             {"2026-12-11T14:00:00+01:00,2026-12-11T14:15:00+01:00,900,100.0,67.0,70.0,50.0,70.0,70.0,60.0,50.0,50.0,A,FAST",
              "2026-12-11T14:15:00+01:00,2026-12-11T14:30:00+01:00,900,99.9,60.1,90.0,59.0,60.0,60.0,60.0,60.0,60.0,A,FAST"},
             {}},
            {"a restart with another interval: each run covers with its own",
             [&](StatisticsStream &s) {
                 s.beginRun(t0.utcMs, 200);
                 lines(s, shifted(t0, 0.1, 0).time, 2250, 200, level(550));
                 s.beginRun(shifted(t0, 450, 0).time.utcMs, 2000);
                 lines(s, shifted(t0, 450.5, 0).time, 226, 2000, level(550));
             },
             {"2026-12-11T14:00:00+01:00,2026-12-11T14:15:00+01:00,2475,100.0,55.0,55.0,55.0,55.0,55.0,55.0,55.0,55.0,A,FAST",
              "2026-12-11T14:15:00+01:00,2026-12-11T14:30:00+01:00,1,0.1,55.0,55.0,55.0,55.0,55.0,55.0,55.0,55.0,A,FAST"},
             {}},
            {"A and C in one period: a row each, in order; the day A-weighted only",
             [&](StatisticsStream &s) {
                 s.beginRun(t0.utcMs, 1000);
                 lines(s, shifted(t0, 0.5, 0).time, 900, 1000, [&](Sample &l) {
                     const bool c = (l.time.utcMs - t0.utcMs) / 1000 / 300 == 1;
                     l.weighting = c ? Weighting::C : Weighting::A;
                     l.tenths = c ? 700 : 500;
                 });
             },
             {"2026-12-11T14:00:00+01:00,2026-12-11T14:15:00+01:00,600,66.6,50.0,50.0,50.0,50.0,50.0,50.0,50.0,50.0,A,FAST",
              "2026-12-11T14:00:00+01:00,2026-12-11T14:15:00+01:00,300,33.3,70.0,70.0,70.0,70.0,70.0,70.0,70.0,70.0,C,FAST"},
             "2026-12-11,600,0.7,50.0,50.0,,,,50.0,50.0,1.4,0.0,0.0,A+C"},
            {"a gap within a run: its periods are there, empty",
             [&](StatisticsStream &s) {
                 s.beginRun(t0.utcMs, 1000);
                 lines(s, shifted(t0, 0.5, 0).time, 300, 1000, level(600));
                 lines(s, shifted(t0, 3600 + 900 + 2.5, 0).time, 10, 1000, level(600));
             },
             {"2026-12-11T14:00:00+01:00,2026-12-11T14:15:00+01:00,300,33.3,60.0,60.0,60.0,60.0,60.0,60.0,60.0,60.0,A,FAST",
              "2026-12-11T14:15:00+01:00,2026-12-11T14:30:00+01:00,0,0.0,,,,,,,,,,",
              "2026-12-11T14:30:00+01:00,2026-12-11T14:45:00+01:00,0,0.0,,,,,,,,,,",
              "2026-12-11T14:45:00+01:00,2026-12-11T15:00:00+01:00,0,0.0,,,,,,,,,,",
              "2026-12-11T15:00:00+01:00,2026-12-11T15:15:00+01:00,0,0.0,,,,,,,,,,",
              "2026-12-11T15:15:00+01:00,2026-12-11T15:30:00+01:00,10,1.2,60.0,60.0,60.0,60.0,60.0,60.0,60.0,60.0,A,FAST"},
             {}},
            {"the clock set back by hand: the lines count where they belong, every start once",
             [&](StatisticsStream &s) {
                 s.beginRun(t0.utcMs, 1000);
                 lines(s, shifted(t0, 0.5, 0).time, 1200, 1000, level(600));
                 lines(s, shifted(t0, 600.5, 0).time, 600, 1000, level(600));
                 lines(s, shifted(t0, 1200.5, 0).time, 100, 1000, level(600));
             },
             {"2026-12-11T14:00:00+01:00,2026-12-11T14:15:00+01:00,1200,100.0,60.0,60.0,60.0,60.0,60.0,60.0,60.0,60.0,A,FAST",
              "2026-12-11T14:15:00+01:00,2026-12-11T14:30:00+01:00,700,77.7,60.0,60.0,60.0,60.0,60.0,60.0,60.0,60.0,A,FAST"},
             "2026-12-11,1900,2.2,60.0,60.0,,,,60.0,60.0,4.4,0.0,0.0,A"},
        };
        for (const Case &c : cases) {
            const Built b = build(900, c.feed);
            QVERIFY2(b.periods == c.periods, qPrintable(QString(c.name) + ":\n" + b.periods.join('\n')));
            if (!c.day.isEmpty())
                QCOMPARE(b.days.at(t0.localDay()), c.day);
        }
    }

    void aNightRunsIntoTheNextDate()
    {
        // Day 50 dB, evening 55 dB, the night from 12-10 to 12-11 at 40 dB and the one from 12-11 to
        // 12-12 at 60 dB, a line a minute; the same levels under the bands 6,18,22.
        for (const Bands bands : {Bands{}, Bands{6, 18, 22}}) {
            const Stamp first = at("2026-12-10T05:00:00.000+01:00");
            const Built b = build(3600, [&](StatisticsStream &s) {
                s.beginRun(first.utcMs, 60000);
                lines(s, first, 52 * 60, 60000, [&](Sample &l) {
                    const Stamp before{l.time.utcMs - 1, l.time.offsetS}; // the minute the line covers
                    const int hour = int(before.localMsOfDay() / 3600000);
                    const qint64 night = before.localDay() - (hour < bands.day ? 1 : 0)
                        - MonitorText::dayOfDate(QDate(2026, 12, 11));
                    l.tenths = hour >= bands.day && hour < bands.evening ? 500
                        : hour >= bands.evening && hour < bands.night    ? 550
                        : night == 0                                     ? 600
                                                                         : 400;
                });
            }, bands);
            QCOMPARE(b.days.at(MonitorText::dayOfDate(QDate(2026, 12, 11))),
                     QByteArray("2026-12-11,1440,100.0,56.4,50.0,55.0,60.0,65.5,60.0,50.0,100.0,100.0,100.0,A"));
        }
        QCOMPARE(qRound(denLevel(60, 55, 50) * 1000), 60000); // 12e6 + 4e6 + 8e6 over 24 hours
        for (const auto &[text, ok] : {std::pair{"7,19,23", true}, {"6,18,22", true}, {"0,12,23", true}, {"7,7,23", false},
                                       {"7,19,24", false}, {"7,19", false}, {"-1,19,23", false}, {"7, 19,23", false}})
            QVERIFY2(bool(Bands::parse(text)) == ok, text);
    }

    void bothClockChangesOf2026AtFourPeriodLengths()
    {
        // A line every 10 s from the day before at 06:00 to the day after at 08:00, the offsets as
        // Europe/Berlin gives them.
        for (const auto &[date, hours] : {std::pair{QDate(2026, 3, 29), 23}, {QDate(2026, 10, 25), 25}}) {
            const qint64 day = MonitorText::dayOfDate(date);
            const qint64 from = QDateTime(date.addDays(-1), QTime(6, 0)).toMSecsSinceEpoch();
            const qint64 to = QDateTime(date.addDays(1), QTime(8, 0)).toMSecsSinceEpoch();
            for (int period : {60, 900, 3600, 86400}) {
                const Built b = build(period, [&](StatisticsStream &s) {
                    s.beginRun(from, 10000);
                    for (qint64 t = from; t < to; t += 10000)
                        s.add(sample(berlin(t), 600));
                });
                QList<QByteArray> rows;
                for (const QByteArray &r : b.periods) {
                    if (r.startsWith(MonitorText::dayText(day)))
                        rows << r;
                }
                const QString what = QStringLiteral("%1 at %2 s").arg(date.toString(Qt::ISODate)).arg(period);
                QCOMPARE(rows.size(), period == 86400 ? 1 : hours * 3600 / period);
                qint64 samples = 0;
                for (qsizetype i = 0; i < rows.size(); ++i) {
                    QVERIFY2(rows[i].split(',').value(3) == "100.0", qPrintable(what + ": " + rows[i]));
                    if (i > 0) // each row begins where the one before ends
                        QVERIFY2(startOf(rows[i]) == startOf(rows[i - 1], 1), qPrintable(what + ": " + rows[i]));
                    samples += rows[i].split(',').value(2).toLongLong();
                }
                QCOMPARE(startOf(rows.last(), 1) - startOf(rows.first()), qint64(hours) * 3600000);
                QCOMPARE(samples, qint64(hours) * 360);
                if (period == 3600 && hours == 25) {
                    QVERIFY(rows[2].startsWith("2026-10-25T02:00:00+02:00,2026-10-25T03:00:00+02:00,360,100.0,"));
                    QVERIFY(rows[3].startsWith("2026-10-25T02:00:00+01:00,2026-10-25T03:00:00+01:00,360,100.0,"));
                }
                if (period == 86400)
                    QVERIFY2(rows[0].startsWith(hours == 23 ? "2026-03-29T00:00:00+01:00,2026-03-30T00:00:00+02:00,8280,100.0,"
                                                            : "2026-10-25T00:00:00+02:00,2026-10-26T00:00:00+01:00,9000,100.0,"),
                             rows[0].constData());
                // The date before: its night holds the change, and is whole.
                QVERIFY2(b.days.at(day - 1).endsWith(",100.0,100.0,100.0,A") && b.days.at(day - 1).split(',').value(2) == "100.0",
                         b.days.at(day - 1).constData());
            }
        }
    }

    void spellExactlyHoldLongAndJustShorter()
    {
        QTemporaryDir dir;
        VirtualClock clock;
        MonitorConfig cfg{dir.path(), 1000, 900, 700, 800, 3000};
        MonitorCore m(cfg, clock);
        QList<QByteArray> seen;
        m.eventOccurred = [&](const MonitorEvent &e) {
            QByteArray t;
            MonitorText::appendStamp(t, e.time);
            seen << t.mid(11, 12) + ' ' + e.name + ' ' + e.detail;
        };
        const Stamp t0 = at("2026-12-11T14:00:00.000+01:00");
        QVERIFY(!m.start(t0));
        // 70.0 from 1 s to 4 s: exactly the hold, announced with the spell's first sample and
        // ended by the first sample below. 80.0 twice for less than the hold, and 71.0 from 10 s
        // to 12.9 s, just shorter: nothing.
        for (auto [sec, level] : Steps{{1.0, 700}, {2.0, 800}, {3.0, 805}, {4.0, 720}, {4.9, 810}, {5.0, 600},
                                       {10.0, 710}, {12.9, 710}, {13.0, 600}})
            QVERIFY(!m.addSample(shifted(t0, sec, level)));
        Sample c = shifted(t0, 15, 600);
        c.weighting = Weighting::C;
        QVERIFY(!m.addSample(c));
        QVERIFY(!m.stop(shifted(t0, 20, 0).time));
        QCOMPARE(seen, (QList<QByteArray>{"14:00:00.000 start interval 1.0 s period 900 s",
                                          "14:00:01.000 warning 70.0",
                                          "14:00:05.000 warning-end max 81.0 dB for 4.0 s",
                                          "14:00:15.000 weighting A->C",
                                          "14:00:20.000 stop "}));
        QCOMPARE(rowsOf(dir.filePath("2026-12-11.events.csv")).value(2),
                 QByteArray("2026-12-11T14:00:05.000+01:00,warning-end,max 81.0 dB for 4.0 s"));
    }

    void midnightAndDaylightSavingChange()
    {
        // Europe/Berlin, 2026-10-25: 03:00 summer time is 02:00 winter time; the day has 25 hours.
        QTemporaryDir dir;
        VirtualClock clock;
        MonitorCore m(MonitorConfig{dir.path(), 10000, 3600, {}, {}, 0}, clock);
        QList<QByteArray> printed;
        m.periodFinished = [&](const FinishedPeriod &p) { printed << p.start; };
        const qint64 from = at("2026-10-24T23:50:00.000+02:00").utcMs;
        const qint64 to = at("2026-10-25T03:30:00.000+01:00").utcMs;
        QVERIFY(!m.start(berlin(from)));
        for (qint64 t = from; t < to; t += 10000) {
            QVERIFY(!m.addSample(sample(berlin(t), 500 + int(t / 10000 % 7))));
            clock.advanceMs(10000);
            QVERIFY(!m.tick(berlin(t + 5000)));
        }
        QVERIFY(!m.stop(berlin(to)));
        QVERIFY(m.journalSyncs() > 1000); // once a second of (virtual) writing
        QCOMPARE(printed, (QList<QByteArray>{"2026-10-24T23:00:00+02:00", "2026-10-25T00:00:00+02:00",
                                             "2026-10-25T01:00:00+02:00", "2026-10-25T02:00:00+02:00",
                                             "2026-10-25T02:00:00+01:00", "2026-10-25T03:00:00+01:00"}));
        const QList<QByteArray> periods = rowsOf(dir.filePath("2026-10-25.periods.csv"));
        QCOMPARE(periods.size(), 5);
        QVERIFY(periods[2].startsWith("2026-10-25T02:00:00+02:00,2026-10-25T03:00:00+02:00,360,100.0,"));
        QVERIFY(periods[3].startsWith("2026-10-25T02:00:00+01:00,2026-10-25T03:00:00+01:00,360,100.0,"));
        QVERIFY(periods[4].startsWith("2026-10-25T03:00:00+01:00,2026-10-25T04:00:00+01:00,180,49.7,"));
        // All of it lies in the assessment day of 10-24, 25 hours long.
        const QList<QByteArray> days = rowsOf(dir.filePath("days.csv"));
        QCOMPARE(days.size(), 1);
        QVERIFY2(days[0].startsWith("2026-10-24,1680,18.7,"), days[0].constData());
        // The day before is over: its journal was compressed.
        const std::unique_ptr<QIODevice> journal = GzipFile::openForReading(dir.filePath("2026-10-24.samples.csv.gz"));
        QVERIFY(journal);
        QCOMPARE(journal->readAll().split('\n').value(1), QByteArray("2026-10-24T23:50:00.000+02:00,50.3,A,FAST,,,,0,"));
    }

    void samplerTakesFramesAsTheRealTimeRecordingAndMarksSilence()
    {
        QTemporaryDir dir;
        VirtualClock clock;
        MonitorCore core({dir.path(), 100, 900, {}, {}, 0}, clock);
        const Stamp t0 = at("2026-12-11T14:00:00.000+01:00");
        QVERIFY(!core.start(t0));
        LiveSampler sampler(core, 100, 0);
        auto frameAt = [&](qint64 ms, const QByteArray &frame) {
            QVERIFY(!sampler.reading(readLiveFrame(frame, {t0.utcMs + ms, t0.offsetS}, ms)));
        };
        // A frame every 50 ms at an interval of 100 ms: every second frame, the one exactly one
        // interval on included.
        for (qint64 ms = 0; ms <= 400; ms += 50)
            frameAt(ms, liveFrame(0x18, 0x23, quint16(500 + ms / 50)));
        // The meter shows a stored value: the connection lives, but that is no level.
        frameAt(600, liveFrame(0x18, 0x63, 0x0453));
        QVERIFY(!sampler.tick({t0.utcMs + 3599, t0.offsetS}, 3599));
        QVERIFY(!sampler.isLost());
        QVERIFY(!sampler.tick({t0.utcMs + 3600, t0.offsetS}, 3600));
        QVERIFY(sampler.isLost());
        QVERIFY(!sampler.tick({t0.utcMs + 9000, t0.offsetS}, 9000));
        // Back, switched to C and SLOW meanwhile.
        frameAt(9100, liveFrame(0x00, 0x23, 620));
        QVERIFY(!sampler.isLost());
        QVERIFY(!core.stop({t0.utcMs + 9500, t0.offsetS}));

        QCOMPARE(sampler.samples(), qint64(6));
        QCOMPARE(rowsOf(dir.filePath("2026-12-11.samples.csv")),
                 (QList<QByteArray>{"2026-12-11T14:00:00.000+01:00,50.0,A,FAST,50.0,50.0,50.0,1,",
                                    "2026-12-11T14:00:00.100+01:00,50.2,A,FAST,50.2,50.2,50.1,2,",
                                    "2026-12-11T14:00:00.200+01:00,50.4,A,FAST,50.4,50.4,50.3,2,",
                                    "2026-12-11T14:00:00.300+01:00,50.6,A,FAST,50.6,50.6,50.5,2,",
                                    "2026-12-11T14:00:00.400+01:00,50.8,A,FAST,50.8,50.8,50.7,2,",
                                    "2026-12-11T14:00:09.100+01:00,62.0,C,SLOW,62.0,62.0,62.0,1,"}));
        QList<QByteArray> events = rowsOf(dir.filePath("2026-12-11.events.csv"));
        QCOMPARE(events.size(), 6);
        events.removeFirst();
        QCOMPARE(events, (QList<QByteArray>{"2026-12-11T14:00:03.600+01:00,lost,", "2026-12-11T14:00:09.100+01:00,resumed,",
                                            "2026-12-11T14:00:09.100+01:00,weighting,A->C",
                                            "2026-12-11T14:00:09.100+01:00,weighting,FAST->SLOW",
                                            "2026-12-11T14:00:09.500+01:00,stop,"}));
    }
    void commandsHoldingThePortPauseTheSamplerOfASession()
    {
        QTemporaryDir dir;
        VirtualClock clock;
        MonitorCore core({dir.path(), 100, 900, {}, {}, 0}, clock);
        const Stamp t0 = at("2026-12-11T14:00:00.000+01:00");
        QVERIFY(!core.start(t0));
        LiveSampler sampler(core, 100, 0);
        MeterSession session(std::make_unique<VirtualClock>(), {});
        SessionFeed feed(session);
        qint64 ms = 0;
        auto now = [&] { return Stamp{t0.utcMs + ms, t0.offsetS}; };
        feed.setFrameHandler([&](const QByteArray &f) { QVERIFY(!sampler.reading(readLiveFrame(f, now(), ms))); });
        feed.setPauseHandlers([&](const QString &why) { QVERIFY(!sampler.paused(now(), why)); },
                              [&] { QVERIFY(!sampler.resumed(now(), ms)); });
        session.link().onFrame(liveFrame(0x18, 0x23, 500));
        ms = 1000;
        {
            // A download whose transfer nests another hold on the port: one pause, one resume.
            PortLoan download(session.state().Loans, QStringLiteral("download"));
            PortLoan inner(session.state().Loans, QStringLiteral("recall"));
            // A frame left in the buffer when the command took the port: not a resumption.
            ms = 1020;
            session.link().onFrame(liveFrame(0x18, 0x23, 505));
            QVERIFY(sampler.isLost());
            ms = 5000;
            QVERIFY(!sampler.tick(now(), ms)); // no silence counted while the port is held
            QVERIFY(sampler.isLost());
            ms = 6000;
        }
        QVERIFY(!sampler.isLost());
        ms = 8999;
        QVERIFY(!sampler.tick(now(), ms));
        QVERIFY(!sampler.isLost());
        ms = 9000; // the meter stays silent after the command: lost without a reason
        QVERIFY(!sampler.tick(now(), ms));
        ms = 9500;
        session.link().onFrame(liveFrame(0x18, 0x23, 510));
        QVERIFY(!core.stop(now()));
        QList<QByteArray> events = rowsOf(dir.filePath("2026-12-11.events.csv"));
        QCOMPARE(events.size(), 6);
        events.removeFirst();
        QCOMPARE(events, (QList<QByteArray>{"2026-12-11T14:00:01.000+01:00,lost,download",
                                            "2026-12-11T14:00:06.000+01:00,resumed,",
                                            "2026-12-11T14:00:09.000+01:00,lost,",
                                            "2026-12-11T14:00:09.500+01:00,resumed,",
                                            "2026-12-11T14:00:09.500+01:00,stop,"}));
        QCOMPARE(sampler.samples(), qint64(2));
    }

    void liveRunsGiveTheFilesOfTheRebuild()
    {
        // A run at 1 s and 900 s; a restart at 0.5 s and 300 s that goes over midnight, with C
        // for a while and the meter silent for a while, and dies half-way through a line; a third
        // run whose clock is set back by five minutes. The live files are what summarize makes of
        // the journals, byte for byte.
        QTemporaryDir dir;
        VirtualClock clock;
        const Stamp t0 = at("2026-12-11T22:50:00.000+01:00");
        auto run = [&](double fromS, double toS, qint64 intervalMs, int periodS, bool stop,
                       const std::function<void(double, Sample &)> &shape) {
            MonitorCore m(MonitorConfig{dir.path(), intervalMs, periodS, {}, {}, 0}, clock);
            QVERIFY(!m.start(shifted(t0, fromS, 0).time));
            for (double s = fromS + 0.3; s < toS; s += intervalMs / 1000.0) {
                Sample line = shifted(t0, s, 450 + int(s) % 300);
                line.leqTenths = line.tenths + 5, line.maxTenths = line.tenths + 80, line.minTenths = line.tenths - 10;
                line.frames = 4;
                shape(s, line);
                if (line.frames >= 0)
                    QVERIFY(!m.addSample(line));
                clock.advanceMs(intervalMs / 20); // a sync now and then, not for every line
                QVERIFY(!m.tick({line.time.utcMs + intervalMs / 2, line.time.offsetS}));
            }
            if (stop)
                QVERIFY(!m.stop(shifted(t0, toS, 0).time));
        };
        run(0, 1800, 1000, 900, true, [](double, Sample &) {});
        run(2100, 5400, 500, 300, false, [](double s, Sample &l) {
            if (s > 2760 && s < 2940)
                l.weighting = Weighting::C;
            if (s > 4300 && s < 4810)
                l.frames = -1; // silent
        });
        const QString journal = Journal::fileName(dir.path(), shifted(t0, 5400, 0).time.localDay());
        {
            QFile f(journal);
            QVERIFY(f.open(QIODevice::Append));
            f.write("2026-12-12T00:20:00.0");
        }
        run(6000, 7200, 500, 300, true, [&](double s, Sample &l) {
            if (s > 6600) // the clock set back by five minutes
                l.time.utcMs -= 300000;
        });

        QDir out(dir.path());
        const QStringList names = out.entryList({"*.periods.csv", "days.csv"}, QDir::Files, QDir::Name);
        QCOMPARE(names, (QStringList{"2026-12-11.periods.csv", "2026-12-12.periods.csv", "days.csv"}));
        QTemporaryDir copy;
        for (const QString &name : out.entryList({"*.samples.csv*", "*.events.csv"}, QDir::Files))
            QVERIFY(QFile::copy(out.filePath(name), copy.filePath(name)));
        const SummarizeReport r = summarizeFolder(copy.path(), 300);
        QVERIFY(!r.error);
        QCOMPARE(r.journals.size(), 0); // the torn line was cut by the third run
        for (const QString &name : names)
            QVERIFY2(fileText(copy.filePath(name)) == fileText(out.filePath(name)), qPrintable(name));
        // 22:50 to midnight in 300 s rows, from the first run's start to the last sample.
        const QList<QByteArray> first = rowsOf(out.filePath("2026-12-11.periods.csv"));
        QCOMPARE(first.size(), 13 + 1); // one period with a row for A and one for C
        QVERIFY(first[0].startsWith("2026-12-11T22:50:00+01:00,2026-12-11T22:55:00+01:00,300,100.0,"));
        // The second run's silence: rows without samples where no line came.
        const QList<QByteArray> second = rowsOf(out.filePath("2026-12-12.periods.csv"));
        QVERIFY(second.contains("2026-12-12T00:05:00+01:00,2026-12-12T00:10:00+01:00,0,0.0,,,,,,,,,,"));
        qint64 previous = 0;
        for (const QByteArray &row : second) {
            QVERIFY2(startOf(row) > previous, row.constData()); // every start once, in order
            previous = startOf(row);
        }
        // A longer period rebuilds every day with a journal into rows of one length.
        QVERIFY(!summarizeFolder(copy.path(), 3600).error);
        QCOMPARE(rowsOf(copy.filePath("2026-12-11.periods.csv")).size(), 3);

        // A folder of the older form is rebuilt once when a run starts on it, then goes on.
        QTemporaryDir older;
        writeFile(older.filePath("2026-12-11.samples.csv"), "time,level,weighting,response\n2026-12-11T08:00:00.000+01:00,50.0,A,FAST\n");
        writeFile(older.filePath("days.csv"), MonitorFiles::OlderDaysHeader + "\n2026-12-11,1,0.0,50.0,50.0,,,,50.0,50.0\n");
        MonitorCore m(MonitorConfig{older.path(), 1000, 900, {}, {}, 0}, clock);
        QVERIFY(!m.start(at("2026-12-11T08:00:10.000+01:00")));
        QVERIFY(!m.addSample(sample(at("2026-12-11T08:00:10.500+01:00"), 600)));
        QVERIFY(!m.stop(at("2026-12-11T08:00:11.000+01:00")));
        QCOMPARE(rowsOf(older.filePath("days.csv")), QList<QByteArray>{"2026-12-11,2,0.0,55.1,55.1,,,,60.0,51.0,0.0,0.0,0.0,A"});
        QCOMPARE(fileText(older.filePath("2026-12-11.samples.csv")),
                 Journal::Header + "\n2026-12-11T08:00:00.000+01:00,50.0,A,FAST\n2026-12-11T08:00:10.500+01:00,60.0,A,FAST,,,,0,\n");
    }
};

QTEST_GUILESS_MAIN(TestMonitor)
#include "test_monitor.moc"
