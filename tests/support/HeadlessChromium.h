/*
 * Runs a headless browser with a temporary profile, reads its DevTools WebSocket address from
 * standard error, then sends JSON commands over that socket and waits for the reply that carries
 * each command's id. Messages with an id are filed in m_replies; all others are events in
 * m_events, where open() looks for the page's load. start() must succeed before open(), and open()
 * must attach a tab before evaluate, waitFor or screenshot.
 */
#pragma once
// Headless Chromium driven through its DevTools protocol, to look at a page as a browser shows
// it: open a tab with a given window size and Accept-Language, evaluate expressions in it, take
// screenshots. Each instance runs its own browser with a fresh profile.
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

class HeadlessChromium {
public:
    static QString executable()
    {
        // The first of the names found on the search path; empty when none is, and start() then
        // fails.
        for (const char *name : {"chromium", "chromium-browser", "google-chrome"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!path.isEmpty())
                return path;
        }
        return {};
    }

    ~HeadlessChromium()
    {
        // The socket goes first; the browser then gets 5 s to end on a terminate before it is
        // killed.
        m_ws.abort();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
        // The profile holds read-only files.
        QDirIterator it(m_profile.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        // m_profile, destroyed after this body, removes the folder, so every entry in it, hidden
        // and nested ones included, is made owner-writable first.
        while (it.hasNext())
            QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool start(QString &error)
    {
        m_process.start(executable(),
                        {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                         "--hide-scrollbars", "--user-data-dir=" + m_profile.path(), "--remote-debugging-port=0",
                         "about:blank"});
        QByteArray said;
        QElapsedTimer t;
        t.start();
        static const QRegularExpression listening("DevTools listening on (ws://\\S+)");
        QRegularExpressionMatch m;
        // Port 0 above lets the browser choose its own port, so the address is read from its
        // output, gathered in 100 ms steps for up to 20 s or until the browser exits.
        while (t.elapsed() < 20000 && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            said += m_process.readAllStandardError();
            if ((m = listening.match(QString::fromUtf8(said))).hasMatch())
                break;
        }
        if (!m.hasMatch()) {
            error = "chromium did not start: " + QString::fromUtf8(said.right(2000));
            return false;
        }
        QObject::connect(&m_ws, &QWebSocket::textMessageReceived, [this](const QString &text) {
            const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
            if (o.contains("id"))
                m_replies.insert(o.value("id").toInt(), o);
            else
                m_events << o;
        });
        m_ws.open(QUrl(m.captured(1)));
        // qWaitFor spins the event loop, which is what lets the socket connect; false after 10 s.
        return QTest::qWaitFor([this] { return m_ws.state() == QAbstractSocket::ConnectedState; }, 10000);
    }

    // A new tab of width x height (a phone's when mobile) that asks for language, at url; true
    // once the page has loaded.
    bool open(const QString &url, int width, int height, bool mobile, const QByteArray &language)
    {
        // The tab starts blank so that size, headers and page events are set up before url loads;
        // flatten lets later commands reach the tab over this socket with the session id call()
        // adds.
        const QString target = call("Target.createTarget", {{"url", "about:blank"}}).value("targetId").toString();
        m_session = call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}).value("sessionId").toString();
        call("Emulation.setDeviceMetricsOverride",
             {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", mobile}});
        call("Network.enable", {});
        call("Network.setExtraHTTPHeaders", {{"headers", QJsonObject{{"Accept-Language", QString::fromLatin1(language)}}}});
        call("Page.enable", {});
        // Earlier events are dropped so that an old load event cannot end the wait below.
        m_events.clear();
        call("Page.navigate", {{"url", url}});
        return QTest::qWaitFor(
            [this] {
                for (const QJsonObject &e : std::as_const(m_events)) {
                    if (e.value("method").toString() == "Page.loadEventFired")
                        return true;
                }
                return false;
            },
            15000);
    }

    // The value of a JavaScript expression in the tab.
    QJsonValue evaluate(const QString &expression)
    {
        // On a failed or timed-out call the value is undefined: text() then gives an empty string
        // and waitFor() false.
        return call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}})
            .value("result")
            .toObject()
            .value("value");
    }
    QString text(const QString &expression) { return evaluate(expression).toString(); }

    // Waits until the expression is true in the tab.
    bool waitFor(const QString &expression, int ms)
    {
        return QTest::qWaitFor([&] { return evaluate(expression).toBool(); }, ms);
    }

    // The whole page (also below the window) as a PNG file.
    bool screenshot(const QString &path, bool wholePage)
    {
        const QJsonObject r = call("Page.captureScreenshot", {{"format", "png"}, {"captureBeyondViewport", wholePage}});
        QFile f(path);
        return f.open(QIODevice::WriteOnly)
            && f.write(QByteArray::fromBase64(r.value("data").toString().toLatin1())) > 0;
    }

private:
    QJsonObject call(const QString &method, const QJsonObject &params)
    {
        const int id = ++m_lastId;
        QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
        // Target commands go to the browser; the others go to the tab open() attached, or to the
        // browser before that.
        if (!m_session.isEmpty() && !method.startsWith("Target."))
            message.insert("sessionId", m_session);
        m_ws.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        // After 15 s the call returns an empty object, as it also does for an error reply; a reply
        // that comes later stays in m_replies.
        if (!QTest::qWaitFor([&] { return m_replies.contains(id); }, 15000))
            return {};
        const QJsonObject reply = m_replies.take(id);
        if (reply.contains("error"))
            qWarning() << method << reply.value("error");
        return reply.value("result").toObject();
    }

    QProcess m_process;
    QTemporaryDir m_profile;
    QWebSocket m_ws;
    QString m_session;
    int m_lastId = 0;
    QHash<int, QJsonObject> m_replies;
    QList<QJsonObject> m_events;
};
