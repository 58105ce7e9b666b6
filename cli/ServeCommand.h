#pragma once
// `k352-cli serve DIR --http [ADDR:]PORT`: a monitoring folder on a web page, as JSON and as
// Prometheus metrics, following the folder while another process writes into it, until Ctrl-C
// or SIGTERM. `monitor --http` serves its own folder the same way.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct WebSettings;
class WebService;

int commandServe(const QStringList &args, const std::function<bool()> &stopRequested);

// Starts serving dir with settings (the token file read, the node's name filled in): 0, or the
// exit code after saying why on standard error. Says where it serves on standard error.
int startServing(WebSettings &settings, const QString &dir, std::unique_ptr<WebService> &service);

extern const char *const kServeHelp;
