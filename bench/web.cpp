// The web page of a monitoring folder, served by `k352-cli serve` on the loopback:
// - the page and its data (/, app.css, app.js, /api/status, /api/day/<latest>, /api/days, one
//   connection each, in a row) with a whole day of 10 samples a second as the latest day, median
//   and slowest of 10 loads; the same page in headless Chromium, from the navigation's start until
//   the last of its files and data has come (resource timing), and until the level and the
//   periods are shown as seen from outside (when chromium is installed); the first
//   look at an earlier day of 10 samples a second (its journal read); the server's start on it;
// - the time from a journal line written (as a monitor writes it) to its message at an open
//   page's live stream, median and slowest of 50;
// - the server's CPU share while a monitor writes 10 lines a second, with no page open and with 5
//   open, over the given seconds each (default 20).
// Usage: bench_web [seconds]
#include "monitor/Summarize.h"
#include "support/FolderFixture.h"
#include "support/HeadlessChromium.h"
#include "support/HttpGet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}
double slowest(const std::vector<double> &v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }

int level(qint64 ms) { return int(500 + 150 * std::sin(double(ms) / 7e6) + ms / 100 % 13 * 5); }

struct Server {
    QProcess p;
    quint16 port = 0;
    double startMs = 0;
    explicit Server(const QString &dir)
    {
        QElapsedTimer t;
        t.start();
        p.start(QCoreApplication::applicationDirPath() + "/k352-cli", {"serve", dir, "--http", "127.0.0.1:0"});
        static const QRegularExpression at("at http://127.0.0.1:(\\d+)/");
        QByteArray err;
        while (!port && t.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(20);
            err += p.readAllStandardError();
            if (const auto m = at.match(QString::fromUtf8(err)); m.hasMatch())
                port = quint16(m.captured(1).toUInt());
        }
        startMs = double(t.elapsed());
        if (!port)
            qFatal("k352-cli serve did not start: %s", err.constData());
    }
    ~Server()
    {
        p.terminate();
        p.waitForFinished(10000);
    }
    // CPU seconds the process has used.
    double cpuSeconds() const
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(p.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> fields = f.readAll().split(')').value(1).trimmed().split(' ');
        return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
};

// A page's live stream that notes when each sample's message came.
struct Page {
    QWebSocket ws;
    QElapsedTimer clock;
    std::map<int, qint64> arrived; // level in tenths -> ms on clock
    explicit Page(quint16 port)
    {
        clock.start();
        QObject::connect(&ws, &QWebSocket::textMessageReceived, [this](const QString &m) {
            const QJsonObject o = QJsonDocument::fromJson(m.toUtf8()).object();
            if (o.value("type").toString() == "sample")
                arrived.emplace(qRound(o.value("status").toObject().value("sample").toObject().value("level").toDouble() * 10),
                                clock.elapsed());
        });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/live").arg(port)));
        if (!QTest::qWaitFor([this] { return ws.state() == QAbstractSocket::ConnectedState; }, 5000))
            qFatal("the live stream did not open");
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 20;
    QTemporaryDir tmp;

    // A folder whose latest day is a whole day of 10 samples a second, and the day before it.
    const QString full = tmp.filePath("full");
    QDir().mkpath(full);
    const QDate latest = QDate::currentDate().addDays(-1), before = latest.addDays(-1);
    for (const QDate &d : {before, latest})
        FolderFixture::writeJournal(full, d, 0, 86400000, 100, level);
    FolderFixture::appendEvent(full, FolderFixture::at(before, 0), "start", "interval 0.1 s period 900 s");
    summarizeFolder(full, 900);
    {
        Server server(full);
        std::printf("web_start_day_10hz: %.0f ms\n", server.startMs);
        const QByteArray day = latest.toString(Qt::ISODate).toLatin1();
        std::vector<double> loads;
        qint64 bytes = 0;
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer t;
            t.start();
            bytes = 0;
            for (const QByteArray &path : QByteArrayList{"/", "/app.css", "/app.js", "/api/status", "/api/day/" + day, "/api/days"}) {
                const HttpAnswer a = httpGet(server.port, path);
                if (a.status != 200)
                    qFatal("%s: %d", path.constData(), a.status);
                bytes += a.body.size();
            }
            loads.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::printf("web_page_and_data_median: %.1f ms\nweb_page_and_data_slowest: %.1f ms\nweb_page_and_data_size: %lld bytes\n",
                    median(loads), slowest(loads), static_cast<long long>(bytes));
        QElapsedTimer t;
        t.start();
        httpGet(server.port, "/api/day/" + before.toString(Qt::ISODate).toLatin1());
        std::printf("web_earlier_day_first_look: %.1f ms\n", double(t.nsecsElapsed()) / 1e6);
        if (!HeadlessChromium::executable().isEmpty()) {
            HeadlessChromium browser;
            QString error;
            if (!browser.start(error))
                qFatal("%s", qPrintable(error));
            std::vector<double> shown, complete;
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer page;
                page.start();
                if (!browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(server.port), 1280, 800, false, "en")
                    || !browser.waitFor("document.getElementById('level').dataset.value !== '' && "
                                "document.querySelectorAll('#periods tbody tr').length > 0",
                                10000))
                    qFatal("the page did not show");
                // From the navigation's start until the last of the page's files and data had come.
                complete.push_back(browser.evaluate(
                    "Math.max(performance.getEntriesByType('navigation')[0].responseEnd, "
                    "...performance.getEntriesByType('resource').map((e) => e.responseEnd))").toDouble());
                shown.push_back(double(page.elapsed()));
            }
            std::printf("web_page_and_data_in_chromium_median: %.1f ms\nweb_page_and_data_in_chromium_slowest: %.1f ms\n"
                        "web_page_shown_in_chromium_median: %.0f ms\n",
                        median(complete), slowest(complete), median(shown));
        }
    }

    // A folder a monitor writes into at 10 lines a second.
    const QString live = tmp.filePath("live");
    QDir().mkpath(live);
    const qint64 nowMs = Stamp::now().localMsOfDay();
    FolderFixture::writeJournal(live, QDate::currentDate(), std::max<qint64>(0, nowMs - 3600000), nowMs, 100, level);
    Server server(live);
    int next = 0;
    auto write = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            FolderFixture::appendSample(live, Stamp::now(), next++ % 900 + 100);
            QTest::qWait(100);
        }
    };
    write(2000);
    double cpu = server.cpuSeconds();
    QElapsedTimer span;
    span.start();
    write(seconds * 1000);
    const double idleShare = (server.cpuSeconds() - cpu) / (double(span.elapsed()) / 1000.0) * 100.0;
    std::vector<std::unique_ptr<Page>> pages;
    for (int i = 0; i < 5; ++i) {
        pages.push_back(std::make_unique<Page>(server.port));
        httpGet(server.port, "/api/day/" + QDate::currentDate().toString(Qt::ISODate).toLatin1());
    }
    write(2000);
    cpu = server.cpuSeconds();
    span.restart();
    write(seconds * 1000);
    const double pagesShare = (server.cpuSeconds() - cpu) / (double(span.elapsed()) / 1000.0) * 100.0;
    std::printf("web_cpu_no_page: %.2f %%\nweb_cpu_five_pages: %.2f %%\nweb_cpu_five_pages_more: %.2f %%\n", idleShare,
                pagesShare, pagesShare - idleShare);

    // From a journal line to its message at a page.
    pages.resize(1);
    Page &page = *pages.front();
    std::vector<double> latency;
    for (int i = 0; i < 50; ++i) {
        const int tenths = 2000 + i;
        const qint64 sent = page.clock.elapsed();
        FolderFixture::appendSample(live, Stamp::now(), tenths);
        (void)QTest::qWaitFor([&] { return page.arrived.count(tenths) > 0; }, 2000);
        latency.push_back(page.arrived.count(tenths) ? double(page.arrived[tenths] - sent) : 2000.0);
        QTest::qWait(100);
    }
    std::printf("web_sample_to_page_median: %.1f ms\nweb_sample_to_page_slowest: %.1f ms\n", median(latency),
                slowest(latency));
    return 0;
}
