// End to end: `k352-cli note`, `notes` and `assess` on a monitoring folder. Refused adjustments
// leave the file as it was; the assessment is the same twice, the same as the core's and the same
// from gzipped journals, and an exclusion added by the command shows in it.
#include "assess/AssessmentCsv.h"
#include "monitor/JournalCompressor.h"
#include "support/AssessFolder.h"
#include "support/CliRun.h"
#include "web/FolderJson.h"

#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

namespace {

QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestE2EAssessCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void notesAndAssessment()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        writeFolder(dir, {{"2026-12-01T00:00:00", "2026-12-03T00:00:00", 500},
                          {"2026-12-01T14:00:00", "2026-12-01T14:10:00", 800}});
        const QString adjustments = Adjustments::fileName(dir);

        CliRun r = runCli({"assess", dir});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("needs --area"), r.err.constData());
        r = runCli({"assess", dir, "--area", "WA"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("give --state"), r.err.constData());

        // A local time of the date takes the folder's offset.
        r = runCli({"note", dir, "--date", "2026-12-01", "--from", "14:00", "--to", "14:10", "--exclude", "--text",
                 "our own mower, left out"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("2026-12-01T14:00:00+01:00,2026-12-01T14:10:00+01:00,exclude,,\"our own mower, left out\"\n"));
        const QByteArray kept = fileText(adjustments);
        struct Refused {
            QStringList args;
            int code;
            const char *why;
        };
        for (const Refused &bad : {Refused{{"--from", "2026-12-01T16:00", "--to", "2026-12-01T17:00", "--kt", "4", "--text", "hum"}, 1, "3 or 6"},
                                   Refused{{"--from", "2026-12-01T17:00", "--to", "2026-12-01T16:00", "--text", "x"}, 4, "ends before it begins"},
                                   Refused{{"--from", "2026-12-24T17:00", "--to", "2026-12-24T18:00", "--text", "x"}, 4, "outside the folder"},
                                   Refused{{"--from", "16:00", "--to", "17:00", "--text", "x"}, 1, "needs --date"}}) {
            r = runCli(QStringList{"note", dir} + bad.args);
            QCOMPARE(r.code, bad.code);
            QVERIFY2(r.err.contains(bad.why), r.err.constData());
            QCOMPARE(fileText(adjustments), kept);
        }
        r = runCli({"notes", dir});
        QCOMPARE(r.code, 0);
        // The folder's web page shows the day's adjustments among its notes.
        QVERIFY(FolderJson::notes(dir, MonitorText::dayOfDate(QDate(2026, 12, 1))).contains("our own mower, left out"));
        QCOMPARE(r.out, "n,from,to,kind,value,text\n1," + kept.split('\n').value(1) + '\n');

        // The same twice, and the same as the core computes; the excluded ten minutes are gone.
        const QStringList assess{"assess", dir, "--area", "WA", "--state", "NW", "--from", "2026-12-01", "--to", "2026-12-02"};
        const CliRun first = runCli(assess), second = runCli(assess);
        QCOMPARE(first.code, 0);
        QCOMPARE(first.out, second.out);
        Assessment::Options o;
        o.area = TaLaerm::Area::WA;
        o.state = GermanHolidays::State::NW;
        o.from = MonitorText::dayOfDate(QDate(2026, 12, 1));
        o.to = *o.from + 1;
        QCOMPARE(first.out, AssessmentCsv::text(Assessment::assessFolder(dir, o), false));
        // The journals gzipped, as a monitor leaves the days that are over: the same figures.
        {
            JournalCompressor compressor(dir);
            compressor.compressBefore(MonitorText::dayOfDate(QDate(2026, 12, 4)));
        }
        QVERIFY(QFile::exists(Journal::fileName(dir, *o.from) + ".gz"));
        QCOMPARE(runCli(assess).out, first.out);
        // A gzipped journal cut short: its hours are missing, said so, and the rest still rated.
        {
            QFile cut(Journal::fileName(dir, *o.to) + ".gz");
            QVERIFY(cut.open(QIODevice::ReadWrite));
            QVERIFY(cut.resize(cut.size() / 20));
        }
        r = runCli(assess);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains("2026-12-02.samples.csv.gz: cannot be read") && r.err.contains("count as missing"), r.err.constData());
        QCOMPARE(table(r.out).value(0).at("Lr_day"), table(first.out).value(0).at("Lr_day"));
        QVERIFY(table(r.out).value(0).at("coverage_night").toDouble() < 50);
        QCOMPARE(table(r.out).value(1).at("verdict_day"), QByteArray("incomplete"));
        const auto row = table(first.out).value(0);
        QCOMPARE(row.at("LAeq_day"), QByteArray("50.0"));
        QCOMPARE(row.at("LAFmax_day"), QByteArray("50.0"));
        QCOMPARE(row.at("excluded_s"), QByteArray("600.0"));
        QCOMPARE(table(first.out).value(1).at("coverage_night"), QByteArray("25.0"));

        r = runCli({"assess", dir, "--standard", "lden", "--hours"});
        QCOMPARE(r.code, 1);
        r = runCli({"note", dir, "--remove", "1"});
        QCOMPARE(r.code, 0);
        QCOMPARE(runCli({"notes", dir}).out, QByteArray("n,from,to,kind,value,text\n"));
        // Ten minutes of 80 dB in a day of 50: 10*lg((15*10^5 + (50*10^5 + 10*10^8)/60)/16) = 60.6.
        QCOMPARE(table(runCli(assess).out).value(0).at("LAeq_day"), QByteArray("60.6"));
    }
};

QTEST_GUILESS_MAIN(TestE2EAssessCli)
#include "test_e2e_assess_cli.moc"
