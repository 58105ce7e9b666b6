// End to end: `k352-cli report` on a generated monitoring folder. What the PDF says (read back
// with pdftotext) is what `assess` prints for the same folder and options: each day's Lr, limit
// and verdict with the language's decimal separator, the SHA-256 of each journal, the diary texts,
// and a line for a date without samples. Bad input is refused with its exit code and leaves no
// PDF, nor a half-written one, behind.
#include "support/AssessFolder.h"
#include "support/CliRun.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

namespace {

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // Lines joined: a cell or a sentence may be broken where the page breaks it.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

QByteArray sha256Of(const QString &path)
{
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result().toHex() : QByteArray();
}

} // namespace

class TestE2EReportCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils, scripts/install-deps.sh) is needed");
    }

    void reportSaysWhatAssessPrints()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/site";
        QVERIFY(QDir().mkpath(dir));
        // Two days, a loud evening with a beat on the first, a lawn mower on the second.
        writeFolder(dir, {{"2026-12-01T00:00:00", "2026-12-03T08:00:00", 420},
                          {"2026-12-01T19:00:00", "2026-12-01T23:30:00", 565, 640},
                          {"2026-12-02T10:00:00", "2026-12-02T10:20:00", 780}});
        writeAdjustments(dir, "2026-12-01T21:00:00+01:00,2026-12-01T22:00:00+01:00,kt,3,Lüfter der Küche brummt\n"
                              "2026-12-02T10:00:00+01:00,2026-12-02T10:20:00+01:00,exclude,,\"eigener Rasenmäher, nicht die Quelle\"\n"
                              "2026-12-02T23:15:00+01:00,2026-12-02T23:20:00+01:00,note,,bottles thrown into the container\n");
        const QStringList options{"--area", "WA", "--state", "NW", "--from", "2026-11-30", "--to", "2026-12-02"};
        const CliRun assess = runCli(QStringList{"assess", dir} + options);
        QCOMPARE(assess.code, 0);
        const auto rows = table(assess.out);
        QCOMPARE(rows.size(), 3);

        for (const char *lang : {"de", "en"}) {
            const bool de = QByteArray(lang) == "de";
            const QString pdf = tmp.path() + QStringLiteral("/report-%1.pdf").arg(lang);
            const CliRun r = runCli(QStringList{"report", dir, "--out", pdf, "--lang", lang, "--site", "Hofgarten 3"} + options);
            QVERIFY2(r.code == 0, r.err.constData());
            const QString text = pdfText(pdf);
            QVERIFY(!text.isEmpty());
            auto local = [de](const QByteArray &figure) { return QString::fromLatin1(figure).replace('.', de ? ',' : '.'); };
            auto verdict = [de](const QByteArray &v) {
                if (!de)
                    return QString::fromLatin1(v);
                return QString::fromUtf8(v == "ok" ? "eingehalten" : v == "exceeded" ? "überschritten" : "unvollständig");
            };
            for (const auto &row : rows) {
                if (row.at("Lr_day").isEmpty()) {
                    // 30 November: only its night lies in the folder's first journal.
                    QVERIFY(row.at("date") == "2026-11-30");
                    continue;
                }
                // The day's page names its figures as assess prints them.
                const QString line = de ? QStringLiteral("Lr Tag %1 dB(A) gegen %2: %3 · Lr Nacht %4 dB(A) (lauteste Stunde %5) gegen %6: %7")
                                        : QStringLiteral("Lr day %1 dB(A) against %2: %3 · Lr night %4 dB(A) (loudest hour %5) against %6: %7");
                const QString expected = line.arg(local(row.at("Lr_day")), QString::fromLatin1(row.at("limit_day")),
                                                  verdict(row.at("verdict_day")), local(row.at("Lr_night")),
                                                  QString::fromLatin1(row.at("night_hour")), QString::fromLatin1(row.at("limit_night")),
                                                  verdict(row.at("verdict_night")));
                QVERIFY2(text.contains(expected), qPrintable(expected));
                QVERIFY2(text.contains(local(row.at("LAFmax_day"))), row.at("LAFmax_day").constData());
            }
            QVERIFY(text.contains(de ? QStringLiteral("tags (06–22 Uhr) 55 dB(A), nachts (22–06 Uhr) 40 dB(A)")
                                     : QStringLiteral("55 dB(A) by day (06–22), 40 dB(A) at night (22–06)")));
            QVERIFY(text.contains(QStringLiteral("Hofgarten 3")));
            for (const QString &journal : Journal::files(dir))
                QVERIFY2(text.contains(QString::fromLatin1(sha256Of(journal))), qPrintable(journal));
            QVERIFY(text.contains(QStringLiteral("Lüfter der Küche brummt")));
            QVERIFY(text.contains(QStringLiteral("eigener Rasenmäher, nicht die Quelle")));
            QVERIFY(text.contains(QStringLiteral("bottles thrown into the container")));
            QVERIFY(text.contains(de ? QStringLiteral("Seite 1 von") : QStringLiteral("Page 1 of")));
        }
        // A date without any sample gets a line instead of a chart.
        const CliRun empty = runCli({"report", dir, "--out", tmp.path() + "/empty.pdf", "--lang", "en", "--area", "MI", "--from",
                               "2026-12-02", "--to", "2026-12-05"});
        QVERIFY2(empty.code == 0, empty.err.constData());
        const QString text = pdfText(tmp.path() + "/empty.pdf");
        QVERIFY(text.contains(QStringLiteral("Assessment date Fri 2026-12-04 (workday) There are no measured samples for this assessment date")));
    }

    void badInputIsRefusedAndLeavesNoPdf()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/site", empty = tmp.path() + "/empty", out = tmp.path() + "/out/report.pdf";
        QVERIFY(QDir().mkpath(dir) && QDir().mkpath(empty) && QDir().mkpath(tmp.path() + "/out"));
        writeFolder(dir, {{"2026-12-01T00:00:00", "2026-12-02T00:00:00", 450}});
        // An earlier report stays as it was when a new one cannot be made.
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("earlier report") > 0);
        old.close();
        struct Bad {
            QStringList args;
            int code;
            const char *why;
        };
        const QList<Bad> cases{
            {{"report", empty, "--out", out, "--area", "MI"}, 4, "no journals"},
            {{"report", tmp.path() + "/missing", "--out", out, "--area", "MI"}, 4, "no such folder"},
            {{"report", dir, "--out", out, "--area", "MI", "--from", "2027-01-01"}, 1, "outside the folder's data"},
            {{"report", dir, "--out", out, "--area", "MI", "--from", "2026-12-05", "--to", "2026-12-01"}, 1, "--from is after --to"},
            {{"report", dir, "--out", out, "--area", "XY"}, 1, "--area is"},
            {{"report", dir, "--out", out, "--area", "WA", "--state", "ZZ"}, 1, "--state is one of"},
            {{"report", dir, "--out", out, "--area", "WA"}, 1, "give --state"},
            {{"report", dir, "--out", out, "--area", "MI", "--lang", "fr"}, 1, "--lang is de or en"},
            {{"report", dir, "--area", "MI"}, 1, "needs --out"},
            {{"report", dir, "--out", tmp.path() + "/report.txt", "--area", "MI"}, 1, "names a .pdf file"},
            {{"report", dir, "--out", tmp.path() + "/nowhere/report.pdf", "--area", "MI"}, 4, "does not exist"},
        };
        for (const Bad &bad : cases) {
            const CliRun r = runCli(bad.args);
            QVERIFY2(r.code == bad.code, qPrintable(bad.args.join(' ') + ": " + QString::fromUtf8(r.err)));
            QVERIFY2(r.err.contains(bad.why), r.err.constData());
            QCOMPARE(QDir(tmp.path() + "/out").entryList(QDir::Files), QStringList{"report.pdf"});
            QFile f(out);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("earlier report"));
        }
        // The good run replaces it whole.
        const CliRun good = runCli({"report", dir, "--out", out, "--area", "MI"});
        QVERIFY2(good.code == 0, good.err.constData());
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF-"));
        QCOMPARE(QDir(tmp.path() + "/out").entryList(QDir::Files), QStringList{"report.pdf"});
    }
};

QTEST_GUILESS_MAIN(TestE2EReportCli)
#include "test_e2e_report_cli.moc"
