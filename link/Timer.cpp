/*
 * Wraps a QTimer whose timeout runs the handler; start, stop and interval changes go through
 * onThreadOf with the timer, and enabling a running timer leaves it untouched.
 */
#include "link/Timer.h"

#include "link/OwnerThread.h"

QtTimer::QtTimer(int intervalMs, std::function<void()> handler)
{
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(handler));
}

void QtTimer::setEnabled(bool on)
{
    onThreadOf(&m_timer, [&] {
        if (on && !m_timer.isActive())
            m_timer.start();
        else if (!on)
            m_timer.stop();
    });
}

void QtTimer::setInterval(int ms)
{
    onThreadOf(&m_timer, [&] { m_timer.setInterval(ms); });
}
