/*
 * Lets the user mark spans on a DayChart and shades the adjustments of the shown day. The
 * constructor puts a checkable button in the chart's top right corner. While the button is
 * checked, the chart's selection rectangle is custom, so a drag ends in markSeconds instead of
 * moving the hours. markSeconds rounds and clamps the span and hands it to spanMarked. show
 * replaces every earlier shade with one rectangle per adjustment that overlaps the day, and the
 * event filter keeps the button in its corner.
 */
#include "monitor/ui/DaySpanMarker.h"

#include "app/WindowTexts.h"
#include "monitor/ui/DayChart.h"

#include <QEvent>
#include <QToolButton>
#include <algorithm>

namespace {

// Length of the day in seconds; every span and shade is clamped to 0 .. kDayS.
constexpr double kDayS = 86400;

// Translucent fills, so the curves under a shade stay visible. The final empty colour is reached
// only for a kind outside the three listed.
QColor shadeOf(Adjustment::Kind kind)
{
    switch (kind) {
    case Adjustment::Kind::Exclude: return QColor(70, 70, 70, 100);
    case Adjustment::Kind::Kt: return QColor(240, 150, 0, 70);
    case Adjustment::Kind::Note: return QColor(40, 120, 230, 50);
    }
    return {};
}

} // namespace

// Parented to the chart, so the marker goes when the chart goes.
DaySpanMarker::DaySpanMarker(DayChart *chart) : QObject(chart), m_chart(chart)
{
    btnMark = new QToolButton(chart);
    btnMark->setObjectName(QStringLiteral("btnMark"));
    btnMark->setCheckable(true);
    btnMark->setText(windowText(QStringLiteral("AssessmentTab"), "btnMark"));
    btnMark->setToolTip(windowText(QStringLiteral("AssessmentTab"), "MarkHint"));
    // Resize and show events of the chart reach eventFilter, which moves the button back into the
    // corner.
    chart->installEventFilter(this);
    place();
    // While marking, a drag draws a span instead of moving the hours.
    connect(btnMark, &QToolButton::toggled, this, [this](bool on) {
        m_chart->setSelectionRectMode(on ? QCP::srmCustom : QCP::srmNone);
    });
    connect(chart->selectionRect(), &QCPSelectionRect::accepted, this, [this](const QRect &r, QMouseEvent *) {
        // The rectangle's left and right pixel edges become seconds of the day on the X axis; min
        // and max keep the start before the end.
        const double a = m_chart->xAxis->pixelToCoord(r.left()), b = m_chart->xAxis->pixelToCoord(r.right());
        markSeconds(std::min(a, b), std::max(a, b));
    });
}

void DaySpanMarker::markSeconds(double fromS, double toS)
{
    // A drag is as exact as the hand: whole minutes, unless the span is shorter than a minute.
    const double unit = toS - fromS >= 60 ? 60 : 1;
    // Example: a drag from 3601.4 s to 3725 s spans 123.6 s, so the unit is 60 and the ends become
    // 3600 and 3720. A drag from 100.4 s to 140.6 s stays in seconds: 100 and 141.
    fromS = std::clamp(std::round(fromS / unit) * unit, 0.0, kDayS);
    toS = std::clamp(std::round(toS / unit) * unit, 0.0, kDayS);
    // Clamping can leave no length, as for a drag wholly past the day's end, and then nothing is
    // reported; nothing is reported either when no handler is set.
    if (toS > fromS && spanMarked)
        spanMarked(fromS, toS);
}

void DaySpanMarker::show(qint64 day, const QList<Adjustment> &adjustments)
{
    // The previous day's shades leave the chart before the list is emptied, so shades never pile
    // up over repeated calls.
    for (QCPItemRect *r : std::as_const(m_shades))
        m_chart->removeItem(r);
    m_shades.clear();
    // Local milliseconds since the epoch at this day's midnight. Subtracting them gives each
    // adjustment's offset into the day; an adjustment that began the day before becomes negative
    // and is clamped to 0.
    const qint64 dayMs = day * 86400000;
    for (const Adjustment &a : adjustments) {
        const double from = std::max(0.0, double(a.from.localMs() - dayMs) / 1000.0);
        const double to = std::min(kDayS, double(a.to.localMs() - dayMs) / 1000.0);
        // Adjustments wholly on another day end up with to <= from and get no shade.
        if (to <= from)
            continue;
        auto *rect = new QCPItemRect(m_chart);
        // The grid layer lies below the graphs' layer, so the shade stays behind the curves.
        rect->setLayer(QStringLiteral("grid"));
        rect->setPen(Qt::NoPen);
        rect->setBrush(shadeOf(a.kind));
        // Y is a ratio of the axis rect (0 top, 1 bottom), so the band fills the full height
        // whatever the level range; X stays in seconds.
        rect->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
        rect->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
        rect->topLeft->setCoords(from, 0);
        rect->bottomRight->setCoords(to, 1);
        m_shades << rect;
    }
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void DaySpanMarker::place()
{
    btnMark->adjustSize();
    // adjustSize runs first so the width matches the text; the button sits 8 px from the right
    // edge and 4 px from the top.
    btnMark->move(m_chart->width() - btnMark->width() - 8, 4);
    btnMark->raise();
}

bool DaySpanMarker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chart && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    // The event always goes on to the chart; the filter only looks.
    return QObject::eventFilter(watched, event);
}
