#pragma once
// The web server of a monitoring folder in a thread of its own: a monitor in the same process
// never waits for a client, a request or the reading of a day's journal, and the server learns
// of new samples from the folder itself, as it would from another process.
#include "web/WebSettings.h"

#include <QString>
#include <QThread>
#include <atomic>

class LiveFolder;
class WebServer;

class WebService {
public:
    WebService(WebSettings settings, QString dir);
    ~WebService();

    // Starts the thread, loads the folder and listens; the reason when it cannot listen.
    QString start();
    // The port listened on (after start).
    quint16 port() const { return m_port; }
    QString url() const { return m_settings.urlText(m_port); }
    // Open live streams, for tests and benchmarks.
    int liveClients() const { return m_liveClients.load(); }
    // Stops serving and ends the thread; also done on destruction.
    void stop();

private:
    WebSettings m_settings;
    QString m_dir;
    QThread m_thread;
    QObject *m_anchor = nullptr; // lives in the thread; owns the folder and the server
    LiveFolder *m_live = nullptr;
    WebServer *m_server = nullptr;
    quint16 m_port = 0;
    std::atomic<int> m_liveClients{0};
};
