/*
 * Runs a LiveFolder and a WebServer on their own thread; both are made and destroyed there through
 * blocking calls on an anchor object that owns them.
 */
#include "web/WebService.h"

#include "web/LiveFolder.h"
#include "web/WebServer.h"

#include <QTimer>

WebService::WebService(WebSettings settings, QString dir) : m_settings(std::move(settings)), m_dir(std::move(dir))
{
    m_thread.setObjectName(QStringLiteral("k352-web"));
}

WebService::~WebService() { stop(); }

QString WebService::start()
{
    m_anchor = new QObject;
    m_anchor->moveToThread(&m_thread);
    m_thread.start();
    QString error;
    // Blocking, so error is filled in before this returns and the reference to the local stays
    // valid.
    QMetaObject::invokeMethod(
        m_anchor,
        [this, &error] {
            m_live = new LiveFolder(m_dir, m_anchor);
            m_live->start();
            m_server = new WebServer(m_settings, *m_live, m_anchor);
            m_port = m_server->listen(error);
            auto *count = new QTimer(m_anchor);
            // Copies the live stream count into an atomic every 100 ms, so liveClients can be read
            // from other threads without touching the server.
            QObject::connect(count, &QTimer::timeout, m_anchor, [this] { m_liveClients = m_server->liveClients(); });
            count->start(100);
        },
        Qt::BlockingQueuedConnection);
    if (!error.isEmpty())
        stop();
    return error;
}

void WebService::stop()
{
    if (!m_anchor)
        return;
    // The server goes before the folder it reads, both in their own thread.
    QMetaObject::invokeMethod(
        m_anchor,
        [this] {
            delete m_server;
            m_server = nullptr;
            // This also deletes the LiveFolder and the timer, its children, so m_live is only
            // cleared afterwards.
            delete m_anchor;
        },
        Qt::BlockingQueuedConnection);
    m_anchor = nullptr;
    m_live = nullptr;
    m_thread.quit();
    m_thread.wait();
}
