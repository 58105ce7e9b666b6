/*
 * Stores, in public fields a test reads directly, what each listener call reported, and on every
 * link change recomputes each control's enabled state from the shared LinkState.
 */
#pragma once
// A LinkListener that remembers what the link reported, and the commands the window would offer
// after each change of the link.
#include "meter/LinkControls.h"
#include "link/LinkListener.h"

#include <QMap>
#include <QStringList>

class RecordingView : public LinkListener {
public:
    // Only a reference is kept, so the state must outlive the view, and its changes show on the
    // next linkChanged().
    explicit RecordingView(const LinkState &state) : m_state(state) {}

    QMap<Control, bool> enabled;
    QMap<Control, bool> visible;
    QString statusPort, statusState, diagnostics, splashStatus;
    QStringList notices;
    QStringList statusHistory;
    bool splash = false;
    bool panel = false;
    bool noConnectionShown = false;
    int connectedLookCount = 0;

    void linkChanged() override
    {
        for (Control c : AllLinkControls)
            enabled[c] = linkControlEnabled(c, m_state);
    }
    void loggerCommandsShown() override { visible[Control::DataLogger1] = visible[Control::btnDataLogger] = true; }
    void setStatus(const QString &port, const QString &state) override
    {
        statusPort = port;
        statusState = state;
        statusHistory << state;
    }
    void setDiagnostics(const QString &text) override { diagnostics = text; }
    void notice(const QString &text) override { notices << text; }
    void setSplashStatus(const QString &text) override
    {
        // Splash status is recorded only while splash is true, and panel calls only while panel
        // is; closeSplash() clears splash, so later statuses are dropped.
        if (splash)
            splashStatus = text;
    }
    void closeSplash() override { splash = false; }
    void setPanelNoConnection(bool shown) override
    {
        if (panel)
            noConnectionShown = shown;
    }
    void setPanelConnectedLook() override
    {
        if (panel)
            ++connectedLookCount;
    }

private:
    const LinkState &m_state;
};
