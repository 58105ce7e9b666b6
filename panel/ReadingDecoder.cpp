/*
 * Draws each live reading from the meter on the control panel and passes its level to a running
 * real-time recording. Free helpers turn raw values into what the panel shows: the four digit
 * images, the width of the level bar and the clock caption. The decoder caches what the panel
 * shows and redraws an element only when it differs, unless LinkState::PanelRefresh asks for a
 * full redraw; the flag is cleared once a reading has been drawn. drawIndicators switches the
 * MAX/MIN blink timer on and off, and MaxMinTimerTimer flips both legends together on each tick.
 */
#include "panel/ReadingDecoder.h"

#include "app/Catalogue.h"
#include "link/LiveFrame.h"

#include <QTime>
#include <cmath>

namespace {
QString hex2(quint8 v)
{
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
}
} // namespace

bool displayDigits(int d, int digits[4])
{
    // The display has a half digit in front: 199.9 dB is the most it can show. A larger count
    // (never sent by the meter) would lose its thousands digit and show a wrong level, so the
    // digits are left as they are.
    if (d < 0 || d > 1999)
        return false;
    // 1234 gives 1, 2, 3, 4; 987 gives 0 in front, which becomes 10 so that place shows no "1".
    const int d1 = d / 1000, d2 = (d % 1000) / 100, d3 = (d % 100) / 10, d4 = d % 10;
    digits[0] = d1 == 1 ? 1 : 10;
    digits[1] = d2;
    digits[2] = d3;
    digits[3] = d4;
    return true;
}

int levelBarWidth(float level)
{
    // One step per 2 dB above 30. At 80 dB, trunc(25) = 25 and the bar is 51 pixels wide. From 130
    // dB the step count is capped at 50, giving 101 pixels. At 29 dB trunc(-0.5) = 0 still gives 1
    // pixel, while at 28 dB the width is -1 and nothing is drawn.
    int n = int(std::trunc((double(level) - 30.0) * 0.5));
    if (n > 50)
        n = 50;
    return 2 * n + 1;
}

QString meterTimeText(quint8 h, quint8 m, quint8 s, const QString &sep)
{
    // The meter sends BCD, so the hexadecimal digits are the decimal ones: 0x09, 0x30, 0x05 read
    // "09:30:05". An hours byte of 0x25 fails QTime, so the raw "25:..." text is returned.
    const QString raw = hex2(h) + ':' + hex2(m) + ':' + hex2(s);
    const QTime t = QTime::fromString(raw, QStringLiteral("hh:mm:ss"));
    if (!t.isValid())
        return raw;
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Rebuilt with the given separator, for example "09.30.05" with ".".
    return two(t.hour()) + sep + two(t.minute()) + sep + two(t.second());
}

ReadingDecoder::ReadingDecoder(LinkState &state, Timer &maxMinTimer) : m_state(state), m_maxMinTimer(maxMinTimer)
{
}

void ReadingDecoder::Decode(const QByteArray &f, TDateTime t)
{
    if (f.size() >= LiveFrame::Size)
        Decode(LiveReading::decode(f, t));
}

void ReadingDecoder::Decode(const LiveReading &s)
{
    // Stored before the panel check, so lastReading and the hand-off stay current while the panel
    // is closed.
    m_last = s;
    const TDateTime t = s.time;

    if (PanelDisplay *p = m_panel) {
        p->setClockVisible(s.clockShown);
        if (s.recallShown) {
            p->setRecallShown(true);
            p->setReadNo(QString::number(s.recallNumber));
        } else {
            p->setRecallShown(false);
        }

        // Time and date are redrawn only when the seconds byte changes; m_lastSeconds starts at
        // -1, so the first reading draws them. The date bytes are shown in hexadecimal as well.
        if (s.seconds != m_lastSeconds) {
            p->setTimeText(meterTimeText(s.hours, s.minutes, s.seconds, m_timeSeparator));
            p->setDateText(hex2(s.date[0]) + '-' + hex2(s.date[1]) + '-' + hex2(s.date[2]));
            m_lastSeconds = s.seconds;
        }

        int digits[4];
        // A count the display cannot show leaves both the digits and the cache alone, so the next
        // valid count is compared with what is really shown.
        if (displayDigits(m_last.displayCount, digits)) {
            for (int i = 0; i < 4; ++i) {
                if (digits[i] != m_shownDigit[i] || m_state.PanelRefresh) {
                    p->setDigit(i, digits[i]);
                    m_shownDigit[i] = digits[i];
                }
            }
        }

        // The first reading finds no cached status and draws every indicator.
        if (!m_shownIndicators || !s.sameIndicators(*m_shownIndicators) || m_state.PanelRefresh)
            drawIndicators(s);

        p->setBarWidth(levelBarWidth(m_last.level));
        // Cleared only after drawIndicators, which also reads the flag to force the battery
        // redraw. It is cleared only while a panel is open, so a pending refresh waits for one.
        m_state.PanelRefresh = false;
    }

    // Without a window-check callback, the hand-off depends only on a running recording and a
    // handler being set.
    if (m_state.RealTimeRunning && realTimeHandOff && (!realTimeWindowExists || realTimeWindowExists()))
        realTimeHandOff(m_last.level, t);
}

void ReadingDecoder::drawIndicators(const LiveStatus &s)
{
    PanelDisplay *p = m_panel;
    if (!s.maxMin) {
        m_maxMinTimer.setEnabled(false);
        p->setMaxShown(false);
        p->setMinShown(false);
    } else {
        switch (s.selector) {
        // None stops the blinking but leaves the legends as they were last drawn.
        case MaxMinSelector::None: m_maxMinTimer.setEnabled(false); break;
        case MaxMinSelector::Max:
            p->setMaxShown(true);
            p->setMinShown(false);
            m_maxMinTimer.setEnabled(false);
            break;
        case MaxMinSelector::Min:
            p->setMaxShown(false);
            p->setMinShown(true);
            m_maxMinTimer.setEnabled(false);
            break;
        // The timer is switched on only while it is off; its ticks then show and hide both legends
        // together.
        case MaxMinSelector::Both:
            if (!m_maxMinTimer.isEnabled())
                m_maxMinTimer.setEnabled(true);
            break;
        }
    }

    if (s.recording)
        p->setRecText(LoadStr(12));
    else if (s.memoryFull)
        p->setRecText(LoadStr(13));
    else
        p->setRecText(QString());
    p->setAutoOffShown(false);
    p->setFastText(s.fast ? LoadStr(15) : LoadStr(14));
    p->setWeightingText(s.weightingA ? QStringLiteral("dBA") : QStringLiteral("dBC"));
    p->setUnderShown(s.under);
    p->setOverShown(s.over);

    // Redrawn on a change or a forced refresh. The start value 5 makes the first reading with any
    // other battery value draw the bars.
    if (s.battery != m_lastBattery || m_state.PanelRefresh) {
        p->setBatteryBar(s.battery);
        m_lastBattery = s.battery;
    }
    m_shownIndicators = s;
}

void ReadingDecoder::MaxMinTimerTimer()
{
    // MaxMinBusy stays set for the length of the tick, so TfrmPanel::closeEvent, if reached
    // meanwhile, postpones the close instead of deleting the labels being changed.
    m_state.MaxMinBusy = true;
    m_blinkOn = !m_blinkOn;
    if (m_panel) {
        m_panel->setMaxShown(m_blinkOn);
        m_panel->setMinShown(m_blinkOn);
    }
    m_state.MaxMinBusy = false;
}
