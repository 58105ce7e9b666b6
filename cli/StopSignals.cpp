/*
 * Turns SIGINT, SIGTERM and SIGHUP into a stored signal number plus one byte written into a
 * non-blocking pipe. A QSocketNotifier watches the pipe's read end, so a Qt event loop blocked
 * waiting for events wakes up. The handler only stores a value and writes.
 */
#include "cli/StopSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_signal = 0;

void onSignal(int number)
{
    g_signal = number;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}
} // namespace

namespace StopSignals {

void install()
{
    // A second call does nothing once the pipe exists; if pipe2 failed, a later call tries again.
    if (g_pipe[0] >= 0)
        return;
    std::signal(SIGPIPE, SIG_IGN);
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(s, &sa, nullptr);
    // Wakes an event loop that waits for more events; the byte is only a wake-up.
    auto *wake = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(wake, &QSocketNotifier::activated, [] {
        // Drains every pending byte so the notifier does not fire again for old wake-ups; on the
        // non-blocking pipe the read stops returning bytes once it is empty, which ends the loop.
        char buf[16];
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
    });
}

bool stopRequested()
{
    return g_signal != 0;
}

int signalNumber()
{
    return g_signal;
}

} // namespace StopSignals
