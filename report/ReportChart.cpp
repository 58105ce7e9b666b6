/*
 * Draws one assessment day as a chart straight onto a report painter, using an off-screen
 * QCustomPlot built afresh on each call. The minute envelope from the day's trace is laid down
 * first. Then come either the TA Lärm hourly LAeq, rating levels and limits, or the Lden band
 * levels, followed by the user's adjustments as shaded spans or dotted lines, numbered in list
 * order. Every x key is seconds of the local clock from midnight of the assessment date, so a day
 * starting at 06:00 runs from 21600 to 108000. The finished plot is painted into rect and
 * discarded with the items it owns.
 */
#include "report/ReportChart.h"

#include <qcustomplot.h>

#include <cmath>
#include <limits>

namespace Report {

namespace {

// QCustomPlot leaves a gap in a line at a NaN value; this is what separates line pieces and marks
// empty bins.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QFont font(double points, bool bold = false)
{
    QFont f(fontFamily());
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A line over [from, to) of the clock (seconds), as part of a graph's segments.
void segment(QCPGraph *g, double from, double to, const std::optional<double> &value)
{
    // Nothing is drawn for an absent value, so a band or hour without a level leaves no line at
    // all.
    if (!value)
        return;
    g->addData(from, *value);
    g->addData(to, *value);
    // The NaN at the end key breaks the line, so the next segment's first point is not joined to
    // this one.
    g->addData(to, kNaN);
}

QCPGraph *lineGraph(QCustomPlot &plot, const QString &name, const QColor &color, double width, Qt::PenStyle style = Qt::SolidLine)
{
    QCPGraph *g = plot.addGraph();
    g->setName(name);
    g->setPen(QPen(color, width, style));
    // Adaptive sampling thins points that fall on the same pixel; switched off, every point and
    // every NaN break is kept as given.
    g->setAdaptiveSampling(false);
    return g;
}

} // namespace

QString fontFamily() { return QStringLiteral("DejaVu Sans"); }

void drawDayChart(QCPPainter &painter, const QRectF &rect, const Data &data, size_t dayIndex, const Words &w)
{
    const DayTrace &trace = data.traces[dayIndex];
    const double startS = double(data.dayStartHour()) * 3600.0;
    // Maps a stamp onto the x axis by its distance from the trace's start. For example, on a day
    // starting at 06:00, a stamp at 07:30 lies 5400 s in and gets key 21600 + 5400 = 27000.
    auto keyOf = [&](const Stamp &t) { return startS + double(t.localMs() - trace.startLocalMs) / 1000.0; };

    QCustomPlot plot;
    plot.setBackground(Qt::white);
    plot.resize(int(rect.width()), int(rect.height()));
    plot.setFont(font(7));

    // The bounds start inverted so that the first widen sets both. If nothing widens them, low
    // stays above high and the fallback range below applies.
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    auto widen = [&](const std::optional<double> &v) {
        if (v) {
            low = std::min(low, *v);
            high = std::max(high, *v);
        }
    };

    // The envelope: the maxima's band filled down to the minima.
    QCPGraph *top = lineGraph(plot, w("level per minute, lowest to highest", "Pegel je Minute, niedrigster bis höchster"),
                              QColor(70, 120, 190), 0.4);
    QCPGraph *bottom = lineGraph(plot, QString(), QColor(70, 120, 190), 0.4);
    top->setBrush(QColor(120, 165, 225, 150));
    // The brush of top fills the area between top and bottom, which gives the band from each
    // minute's lowest to its highest level.
    top->setChannelFillGraph(bottom);
    for (size_t i = 0; i < trace.max.size(); ++i) {
        // Each bin is placed at its centre: with 60 s bins, bin 0 lands at startS + 30 and bin 1
        // at startS + 90.
        const double k = startS + (double(i) + 0.5) * trace.binS;
        top->addData(k, std::isnan(trace.max[i]) ? kNaN : double(trace.max[i]));
        bottom->addData(k, std::isnan(trace.min[i]) ? kNaN : double(trace.min[i]));
        // Gathering fills a bin's min and max together, so a non-NaN max is enough to know the bin
        // holds lines and that its min is set.
        if (!std::isnan(trace.max[i])) {
            widen(double(trace.max[i]));
            widen(double(trace.min[i]));
        }
    }

    if (data.taLaerm()) {
        const TaLaerm::DayRating &d = data.result.taLaerm[dayIndex];
        QCPGraph *hourly = lineGraph(plot, w("LAeq per hour", "LAeq je Stunde"), QColor(20, 20, 20), 1.0);
        hourly->setLineStyle(QCPGraph::lsStepLeft);
        for (const TaLaerm::HourRating &h : d.hours) {
            if (!h.laeq)
                continue;
            segment(hourly, keyOf(h.start), keyOf(h.end), h.laeq);
        }
        // Band edges in axis keys: 06:00, 22:00, and 06:00 of the next day as 30 h. These fit the
        // TA Lärm axis, which starts at 06:00.
        const double dayFrom = 6 * 3600.0, dayTo = 22 * 3600.0, nightTo = 30 * 3600.0;
        QCPGraph *lr = lineGraph(plot, w("rating level Lr (night: loudest hour)", "Beurteilungspegel Lr (Nacht: lauteste Stunde)"),
                                 QColor(0, 130, 60), 1.8);
        segment(lr, dayFrom, dayTo, d.dayBand.lr);
        // The night rating level is drawn only across its loudest hour, from that hour's start to
        // one hour later.
        if (d.nightHour)
            segment(lr, keyOf(*d.nightHour), keyOf(*d.nightHour) + 3600.0, d.nightBand.lr);
        QCPGraph *limit = lineGraph(plot, w("limit (Immissionsrichtwert)", "Immissionsrichtwert"), QColor(200, 30, 30), 1.2, Qt::DashLine);
        segment(limit, dayFrom, dayTo, double(d.dayBand.limit));
        segment(limit, dayTo, nightTo, double(d.nightBand.limit));
        widen(d.dayBand.lr);
        widen(d.nightBand.lr);
        widen(double(d.dayBand.limit));
        widen(double(d.nightBand.limit));
        // Each text starts at its point and sits above it; nothing is placed for an absent value.
        auto label = [&](double key, const std::optional<double> &v, const QString &text, const QColor &color) {
            if (!v)
                return;
            auto *t = new QCPItemText(&plot);
            t->position->setCoords(key, *v);
            t->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
            t->setFont(font(6.5, true));
            t->setColor(color);
            t->setText(text);
        };
        // The day Lr label starts ten minutes into the day band, at key 22200 (06:10).
        label(dayFrom + 600, d.dayBand.lr, QStringLiteral("Lr ") + w.level(d.dayBand.lr), QColor(0, 110, 50));
        if (d.nightHour)
            label(keyOf(*d.nightHour), d.nightBand.lr, QStringLiteral("Lr ") + w.level(d.nightBand.lr), QColor(0, 110, 50));
        // Limit labels start 2.6 h before each band's end: 22 − 2.6 = 19.4 h (about 19:24) by day,
        // and 30 − 2.6 = 27.4 h (about 03:24) at night.
        label(dayTo - 2.6 * 3600, double(d.dayBand.limit), w("limit ", "IRW ") + QString::number(d.dayBand.limit), QColor(180, 20, 20));
        label(nightTo - 2.6 * 3600, double(d.nightBand.limit), w("limit ", "IRW ") + QString::number(d.nightBand.limit), QColor(180, 20, 20));
    } else {
        const Lden::DayFigures &d = data.result.lden[dayIndex];
        const Lden::Bands &b = data.result.bands;
        QCPGraph *bands = lineGraph(plot, w("Lday, Levening, Lnight", "Lday, Levening, Lnight"), QColor(0, 130, 60), 1.8);
        // The three bands join end to end. With bands 6, 18 and 22, the keys run 21600–64800,
        // 64800–79200 and 79200–108000, so the night ends at the next day's day start.
        segment(bands, b.day * 3600.0, b.evening * 3600.0, d.band[0].level);
        segment(bands, b.evening * 3600.0, b.night * 3600.0, d.band[1].level);
        segment(bands, b.night * 3600.0, (b.day + 24) * 3600.0, d.band[2].level);
        for (const Lden::BandFigure &f : d.band)
            widen(f.level);
    }
    if (low > high) {
        low = 30;
        high = 80;
    }
    // The range is 5 dB below and 12 dB above the data, rounded out to tens. Low 34.2 and high
    // 71.6 give 20 to 90; the fallback 30 and 80 gives 20 to 100.
    const double yLow = std::floor((low - 5) / 10) * 10, yHigh = std::ceil((high + 12) / 10) * 10;
    plot.yAxis->setRange(yLow, yHigh);
    plot.xAxis->setRange(startS, startS + 86400.0);

    // Adjustments: exclusions and KT shaded, notes marked, each with its number.
    const qint64 endLocal = trace.startLocalMs + 86400000;
    // number counts every adjustment in list order, the skipped ones included, so the chart's
    // numbers match those of the diary table and of the day's entry list.
    int number = 0;
    // placed counts only the labels actually drawn; it drives the staggering below.
    int placed = 0;
    for (const Adjustment &a : data.result.adjustments) {
        ++number;
        // KT is an adjustment of the TA Lärm only.
        if (a.to.localMs() <= trace.startLocalMs || a.from.localMs() >= endLocal
            || (a.kind == Adjustment::Kind::Kt && !data.taLaerm()))
            continue;
        // Spans reaching past either edge of the day are clipped to the axis range.
        const double from = std::max(startS, keyOf(a.from)), to = std::min(startS + 86400.0, keyOf(a.to));
        QString text;
        QColor color;
        if (a.kind == Adjustment::Kind::Note) {
            // A note is marked at its start only, by a dotted line across the whole y range, and
            // labelled with its number alone.
            auto *line = new QCPItemLine(&plot);
            line->start->setCoords(from, yLow);
            line->end->setCoords(from, yHigh);
            line->setPen(QPen(QColor(120, 60, 150), 0.8, Qt::DotLine));
            text = QString::number(number);
            color = QColor(120, 60, 150);
        } else {
            auto *span = new QCPItemRect(&plot);
            span->topLeft->setCoords(from, yHigh);
            span->bottomRight->setCoords(to, yLow);
            const bool excl = a.kind == Adjustment::Kind::Exclude;
            span->setBrush(excl ? QColor(128, 128, 128, 90) : QColor(240, 200, 40, 90));
            span->setPen(Qt::NoPen);
            // For example, "excluded (2)" for an exclusion, or "KT 3 (4)" for a 3 dB KT that is
            // fourth in the list.
            text = (excl ? w("excluded", "ausgeschl.") : QStringLiteral("KT %1").arg(a.ktDb)) + QStringLiteral(" (%1)").arg(number);
            color = excl ? QColor(70, 70, 70) : QColor(150, 110, 0);
        }
        auto *t = new QCPItemText(&plot);
        // Each label hangs from the top edge of the plot at the span's start.
        t->position->setCoords(from, yHigh);
        // Labels of spans close together are staggered.
        t->setPadding(QMargins(2, 2 + 9 * (placed++ % 3), 0, 0));
        t->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        t->setFont(font(6.5, true));
        t->setColor(color);
        t->setText(text);
    }

    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    // A tick every two hours across the 24 h, 13 ticks in all. The labels wrap the clock: a start
    // hour of 6 with h = 20 gives (6 + 20) % 24 = 2, shown as 02:00.
    for (int h = 0; h <= 24; h += 2) {
        const int clock = (data.dayStartHour() + h) % 24;
        ticker->addTick(startS + h * 3600.0, QStringLiteral("%1:00").arg(clock, 2, 10, QLatin1Char('0')));
    }
    plot.xAxis->setTicker(ticker);
    plot.xAxis->setLabel(w("local time", "Ortszeit"));
    plot.yAxis->setLabel(QStringLiteral("dB(A)"));
    for (QCPAxis *axis : {plot.xAxis, plot.yAxis}) {
        axis->setTickLabelFont(font(7));
        axis->setLabelFont(font(7));
        axis->setBasePen(QPen(Qt::black, 0.6));
        axis->setTickPen(QPen(Qt::black, 0.6));
        axis->setSubTickPen(QPen(Qt::black, 0.4));
        axis->grid()->setPen(QPen(QColor(200, 200, 200), 0.4, Qt::DotLine));
    }
    plot.legend->setVisible(true);
    plot.legend->setFont(font(6.5));
    plot.legend->setBorderPen(QPen(QColor(160, 160, 160), 0.5));
    plot.legend->setBrush(QColor(255, 255, 255, 220));
    plot.legend->setIconSize(18, 8);
    // The legend in a row of its own below the plot, so that it hides no data.
    auto *legendRow = new QCPLayoutGrid;
    plot.plotLayout()->addElement(1, 0, legendRow);
    legendRow->setMargins(QMargins(0, 0, 0, 0));
    legendRow->addElement(0, 0, plot.legend);
    // Legend entries fill along the row, side by side.
    plot.legend->setFillOrder(QCPLegend::foColumnsFirst);
    plot.legend->setBorderPen(Qt::NoPen);
    // A near-zero stretch factor keeps the legend row at its minimum height and leaves the rest to
    // the axis rect.
    plot.plotLayout()->setRowStretchFactor(1, 0.001);
    // The second graph of the envelope has no entry of its own.
    plot.legend->removeItem(plot.legend->itemWithPlottable(bottom));

    painter.save();
    // The plot paints from its own origin; the translation moves it to rect, and restore undoes it
    // for whatever the pager draws next.
    painter.translate(rect.topLeft());
    plot.toPainter(&painter, int(rect.width()), int(rect.height()));
    painter.restore();
}

} // namespace Report
