// What a report gathers from a monitoring folder besides the assessment: each assessment day's
// envelope (one-minute bins from the day's 06:00), the events of its days paired with their ends
// (a warning with its maximum and duration, a loss with the gap until resumed, one still open at
// the end), the holidays that counted, and the files with their sizes and SHA-256 sums.
#include "report/ReportData.h"
#include "support/AssessFolder.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <ctime>

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void gathersEnvelopeEventsHolidaysAndFiles()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        // 3 October 2026 (Tag der Deutschen Einheit) and the morning after; a spell at 06:00:30.
        writeFolder(dir, {{"2026-10-03T00:00:00", "2026-10-04T08:00:00", 450}, {"2026-10-03T06:00:30", "2026-10-03T06:00:40", 700}});
        QFile events(dir + "/2026-10-03.events.csv");
        QVERIFY(events.open(QIODevice::WriteOnly));
        events.write("time,event,detail\n"
                     "2026-10-03T00:00:00.000+02:00,start,interval 1.0 s period 900 s\n"
                     "2026-10-03T05:00:00.000+02:00,warning,65.0\n" // before the assessment date
                     "2026-10-03T06:00:30.000+02:00,warning,70.0\n"
                     "2026-10-03T06:00:40.000+02:00,warning-end,max 70.0 dB for 10.0 s\n"
                     "2026-10-03T12:00:00.000+02:00,lost,\n"
                     "2026-10-03T12:02:30.000+02:00,resumed,\n"
                     "2026-10-03T23:00:00.000+02:00,alarm,80.0\n");
        events.close();
        writeAdjustments(dir, "2026-10-03T10:00:00+02:00,2026-10-03T10:05:00+02:00,note,,church bells\n");

        Report::Request request;
        request.dir = dir;
        request.options.area = TaLaerm::Area::WA;
        request.options.state = GermanHolidays::State::NW;
        request.options.from = request.options.to = MonitorText::dayOfDate(QDate(2026, 10, 3));
        Report::Data data;
        QString why;
        QCOMPARE(Report::gather(request, data, why), Report::Problem::None);
        QCOMPARE(data.traces.size(), size_t(1));
        const Report::DayTrace &t = data.traces.front();
        // 06:00 to 06:00: 1440 minutes, the spell in the first, the rest at 45 dB.
        QCOMPARE(t.max.size(), size_t(1440));
        QCOMPARE(t.max[0], 70.0f);
        QCOMPARE(t.min[0], 45.0f);
        QCOMPARE(t.max[1], 45.0f);
        QCOMPARE(t.lines, qint64(86400));
        QCOMPARE(data.lines, qint64(86400));
        QCOMPARE(data.result.taLaerm.front().type, TaLaerm::DayType::Holiday);
        QCOMPARE(data.holidays.size(), size_t(1));
        QCOMPARE(data.holidays.front().name, QStringLiteral("Tag der Deutschen Einheit"));
        QCOMPARE(data.intervalsMs, std::vector<qint64>{1000});

        QCOMPARE(data.events.size(), size_t(3));
        const Report::EventEntry &warning = data.events[0], &lost = data.events[1], &alarm = data.events[2];
        QCOMPARE(warning.kind, Report::EventEntry::Kind::Warning);
        QCOMPARE(*warning.level, 70.0);
        QCOMPARE(*warning.maximum, 70.0);
        QCOMPARE(*warning.seconds, 10.0);
        QVERIFY(!warning.open);
        QCOMPARE(lost.kind, Report::EventEntry::Kind::Lost);
        QCOMPARE(*lost.seconds, 150.0);
        QCOMPARE(alarm.kind, Report::EventEntry::Kind::Alarm);
        QVERIFY(alarm.open && !alarm.seconds);

        // The journals of the date and of its night, the events and the adjustments, each summed.
        QStringList names;
        for (const Report::FileEntry &f : data.files) {
            names << f.name;
            QFile file(dir + "/" + f.name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(f.size, file.size());
            QCOMPARE(f.sha256, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        QCOMPARE(names, (QStringList{"2026-10-03.events.csv", "2026-10-03.samples.csv", "2026-10-04.samples.csv", "adjustments.csv"}));

        // Dates outside the folder's data, and a folder without journals, are refused.
        request.options.from = request.options.to = MonitorText::dayOfDate(QDate(2026, 11, 1));
        QCOMPARE(Report::gather(request, data, why), Report::Problem::Usage);
        QTemporaryDir empty;
        request.dir = empty.path();
        QCOMPARE(Report::gather(request, data, why), Report::Problem::Folder);
    }
};

QTEST_GUILESS_MAIN(TestReport)
#include "test_report.moc"
