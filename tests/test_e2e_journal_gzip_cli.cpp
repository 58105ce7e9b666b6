// Journals of days that are over are gzipped by the monitor, and every reader takes them as it
// takes the plain ones: the journal reader, the rebuild (also `k352-cli summarize`), the folder
// view and gzip itself. A day written again after the clock was set back is taken up whole and
// compressed again once a later day begins; --no-compress keeps the journals as they are.
#include "link/Clock.h"
#include "monitor/FolderView.h"
#include "monitor/GzipFile.h"
#include "monitor/Journal.h"
#include "monitor/MonitorCore.h"
#include "monitor/Summarize.h"
#include "support/CliProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

namespace {

Stamp at(const char *iso) { return *MonitorText::parseStamp(iso); }

// A run from start, one sample a second for seconds, with a level that wanders.
void monitorRun(const QString &dir, bool compress, const Stamp &start, int seconds)
{
    VirtualClock clock;
    MonitorCore core({dir, 1000, 900, {}, {}, 0, compress}, clock);
    QVERIFY(!core.start(start));
    for (int i = 0; i < seconds; ++i) {
        const Stamp t{start.utcMs + qint64(i) * 1000 + 250, start.offsetS};
        QVERIFY(!core.addSample({t, 400 + (i * 37) % 300, Weighting::A, Response::Fast}));
    }
    QVERIFY(!core.stop({start.utcMs + qint64(seconds) * 1000, start.offsetS}));
}

QByteArray bytesOf(const QString &path)
{
    const std::unique_ptr<QIODevice> d = GzipFile::openForReading(path);
    return d ? d->readAll() : QByteArray("<missing>");
}

qint64 samplesIn(const QString &path)
{
    JournalReader r(path);
    qint64 n = 0;
    for (Sample s; r.next(s);)
        ++n;
    return r.isJournal() ? n : -1;
}

} // namespace

class TestE2EJournalGzipCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void finishedDaysAreCompressedAndReadByEveryReader();
};

void TestE2EJournalGzipCli::finishedDaysAreCompressedAndReadByEveryReader()
{
    QTemporaryDir tmp;
    const QString gz = tmp.filePath("gz"), plain = tmp.filePath("plain");
    // Two hours of the 10th and one of the 11th.
    const Stamp start = at("2026-12-10T22:00:00.000+01:00");
    monitorRun(gz, true, start, 3 * 3600);
    monitorRun(plain, false, start, 3 * 3600);
    const qint64 tenth = start.localDay(), eleventh = tenth + 1;
    const QString tenthGz = Journal::fileName(gz, tenth) + ".gz";
    QVERIFY(QFileInfo::exists(tenthGz));
    QVERIFY(!QFileInfo::exists(Journal::fileName(gz, tenth)));
    QVERIFY(QFileInfo::exists(Journal::fileName(gz, eleventh))); // still the day being written
    QVERIFY(QFileInfo::exists(Journal::fileName(plain, tenth)) && !QFileInfo::exists(Journal::fileName(plain, tenth) + ".gz"));
    QCOMPARE(Journal::files(gz), (QStringList{tenthGz, Journal::fileName(gz, eleventh)}));
    QCOMPARE(Journal::existingFile(gz, tenth), tenthGz);

    // The compressed day holds exactly what the plain one does, and gzip itself reads it.
    const QByteArray tenthText = bytesOf(Journal::fileName(plain, tenth));
    QCOMPARE(bytesOf(tenthGz), tenthText);
    QProcess zcat;
    zcat.start("gzip", {"-dc", tenthGz});
    QVERIFY(zcat.waitForFinished(10000));
    QCOMPARE(zcat.readAllStandardOutput(), tenthText);
    QCOMPARE(samplesIn(tenthGz), qint64(2 * 3600));

    // The rebuild gives the same files from either form, in process and from the command line.
    for (const QString &dir : {gz, plain}) {
        const SummarizeReport r = summarizeFolder(dir, 600);
        QVERIFY(!r.error);
        QCOMPARE(r.samples, qint64(3 * 3600));
    }
    QCOMPARE(bytesOf(gz + "/days.csv"), bytesOf(plain + "/days.csv"));
    const QString tenthPeriods = "/" + QString::fromLatin1(MonitorText::dayText(tenth)) + ".periods.csv";
    QCOMPARE(bytesOf(gz + tenthPeriods), bytesOf(plain + tenthPeriods));
    CliProcess summarize;
    summarize.start({"summarize", gz});
    QVERIFY(summarize.p.waitForFinished(30000));
    summarize.read();
    QCOMPARE(summarize.p.exitCode(), 0);
    // All of it lies in the assessment day of the 10th, which runs to 07:00 of the 11th.
    QVERIFY2(summarize.err.contains("10800 samples, 1 days"), summarize.err.constData());
    QVERIFY(QFileInfo::exists(tenthGz));

    // The folder view shows the compressed day.
    FolderView view(gz);
    view.showDay(tenth);
    QCOMPARE(view.envelope().samples(), qint64(2 * 3600));
    QCOMPARE(view.days(), (std::vector<qint64>{tenth, eleventh}));

    // The clock set back into the 10th: the day is taken up again, its samples all kept.
    monitorRun(gz, true, at("2026-12-10T23:59:00.000+01:00"), 30);
    QVERIFY(!QFileInfo::exists(tenthGz));
    QCOMPARE(samplesIn(Journal::fileName(gz, tenth)), qint64(2 * 3600 + 30));
    // A later day compresses it again.
    monitorRun(gz, true, at("2026-12-11T02:00:00.000+01:00"), 5);
    QVERIFY(QFileInfo::exists(tenthGz) && !QFileInfo::exists(Journal::fileName(gz, tenth)));
    QCOMPARE(samplesIn(tenthGz), qint64(2 * 3600 + 30));
}

QTEST_GUILESS_MAIN(TestE2EJournalGzipCli)
#include "test_e2e_journal_gzip_cli.moc"
