/*
 * Shows a ChartState (data, look, marks and vertical lines) through a QCustomPlot held inside the
 * widget. rebuild lays out the plot, applies the look, updates the series from the data and sets
 * the axis ranges. Redraw and the PEactions codes then replot, either at once or through a
 * zero-interval single-shot timer, so that several requests cost one replot. A rubber-band zoom is
 * kept in m_zoomX and m_zoomY and set again by applyScales until it is undone. Scroll bars move it
 * within the full ranges kept in m_fullX and m_fullY. Mouse events become widget coordinates and
 * hot spots that reach the caller through the On... callbacks, and PrintTo draws the plot on a
 * printer with a paper look swapped in while the page is drawn.
 */
#include "chart/ui/PESGraph.h"

#include "chart/ChartPaper.h"
#include "chart/ui/ChartCustomizeDialog.h"
#include "chart/ui/DateAxisTicker.h"
#include "chart/ui/PlotLook.h"

#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <qcustomplot.h>

PESGraph::PESGraph(QWidget *parent) : QWidget(parent), m_plot(new QCustomPlot(this)), m_series(m_plot)
{
    m_plot->setGeometry(rect());
    // Single-shot with interval 0: any number of starts before the event loop runs give one
    // replot, and stop() drops it whenever a replot is done directly.
    m_pendingReplot.setSingleShot(true);
    m_pendingReplot.setInterval(0);
    connect(&m_pendingReplot, &QTimer::timeout, m_plot, [this] { m_plot->replot(); });
    m_plot->setNoAntialiasingOnDrag(true);
    // Two rows above the axis rect for the main title and the subtitle; inserting at 0 twice
    // leaves the axis rect in row 2.
    m_plot->plotLayout()->insertRow(0);
    m_plot->plotLayout()->insertRow(0);
    m_mainTitle = new QCPTextElement(m_plot, QString());
    m_subTitle = new QCPTextElement(m_plot, QString());
    m_plot->plotLayout()->addElement(0, 0, m_mainTitle);
    m_plot->plotLayout()->addElement(1, 0, m_subTitle);
    m_plot->setSelectionRectMode(QCP::srmCustom);
    m_plot->setMouseTracking(true);

    connect(m_plot, &QCustomPlot::mousePress, this, &PESGraph::onPress);
    connect(m_plot, &QCustomPlot::mouseMove, this, &PESGraph::onMove);
    connect(m_plot, &QCustomPlot::mouseRelease, this, &PESGraph::onRelease);
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, &PESGraph::onDoubleClick);
    m_plot->installEventFilter(this); // the pointer leaving the plot
    // Connected after the plot's own zoom handler, so the new ranges are set when this runs.
    // The rectangle is the plot's custom selection: the zoom is done here, so that the zoomed view
    // is known and survives redraws.
    connect(m_plot->selectionRect(), &QCPSelectionRect::accepted, this, [this](const QRect &drawn, QMouseEvent *) {
        // Clipped to the plot area, so a rectangle dragged past the axes zooms only to what is
        // visible; one under 2 pixels on a side does not zoom.
        const QRect r = drawn.normalized().intersected(m_plot->axisRect()->rect());
        const Qt::Orientations o = m_plot->axisRect()->rangeZoom();
        if (!o || r.width() < 2 || r.height() < 2)
            return;
        // Starting from the current ranges, an axis that the zoom orientation leaves out keeps its
        // view.
        m_zoomX = m_plot->xAxis->range();
        m_zoomY = m_plot->yAxis->range();
        if (o & Qt::Horizontal)
            m_zoomX = QCPRange(m_plot->xAxis->pixelToCoord(r.left()), m_plot->xAxis->pixelToCoord(r.right())).sanitizedForLinScale();
        // The bottom pixel gives the lower level, as levels grow upwards; sanitizedForLinScale
        // puts the bounds in order.
        if (o & Qt::Vertical)
            m_zoomY = QCPRange(m_plot->yAxis->pixelToCoord(r.bottom()), m_plot->yAxis->pixelToCoord(r.top())).sanitizedForLinScale();
        m_zoomed = true;
        m_plot->xAxis->setRange(m_zoomX);
        m_plot->yAxis->setRange(m_zoomY);
        updateScrollBars();
        if (OnZoomIn)
            OnZoomIn();
    });
    // Scroll bars move a zoomed view through the whole scale; shown only while zoomed.
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_hScroll->setObjectName(QStringLiteral("hScroll"));
    m_vScroll->setObjectName(QStringLiteral("vScroll"));
    m_hScroll->hide();
    m_vScroll->hide();
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int v) { scrollTo(Qt::Horizontal, v); });
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int v) { scrollTo(Qt::Vertical, v); });
    // Builds and draws the empty chart: with no data, applyScales shows the keys of X 0 to 1 and
    // the levels 0 to 1.
    Redraw();
}

PESGraph::~PESGraph() = default;

bool PESGraph::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on unchanged; the filter only adds the callback.
    if (watched == m_plot && event->type() == QEvent::Leave && OnMouseLeave)
        OnMouseLeave();
    return QWidget::eventFilter(watched, event);
}

// Every conversion between chart X and plot key goes through toKey and fromKey under the look's
// current date-time mode.
double PESGraph::toKey(double x) const
{
    return plotKey(x, m_state.look.dateTimeMode);
}

double PESGraph::fromKey(double key) const
{
    return chartXOfKey(key, m_state.look.dateTimeMode);
}


double PESGraph::VertLineAnnotation(int line) const
{
    // Lines outside 0 to kVertLines - 1 read 0 here, and the setters ignore them.
    return line >= 0 && line < ChartState::kVertLines ? m_state.vertLines[size_t(line)].x : 0.0;
}

void PESGraph::setVertLineAnnotation(int line, double x)
{
    if (line >= 0 && line < ChartState::kVertLines)
        m_state.vertLines[size_t(line)].x = x;
}

QString PESGraph::VertLineAnnotationText(int line) const
{
    return line >= 0 && line < ChartState::kVertLines ? m_state.vertLines[size_t(line)].text : QString();
}

void PESGraph::setVertLineAnnotationText(int line, const QString &text)
{
    if (line >= 0 && line < ChartState::kVertLines)
        m_state.vertLines[size_t(line)].text = text;
}

void PESGraph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitPlot();
}

void PESGraph::fitPlot()
{
    // Also while hidden, when the plot gets no resize event of its own: its viewport is what its
    // layout and GraphRect() work from.
    QRect area = rect();
    // Room for a visible scroll bar is taken from the right or bottom edge; isVisibleTo asks about
    // the bar itself, so this also holds while the widget is hidden.
    if (m_vScroll && m_vScroll->isVisibleTo(this))
        area.setRight(area.right() - m_vScroll->sizeHint().width());
    if (m_hScroll && m_hScroll->isVisibleTo(this))
        area.setBottom(area.bottom() - m_hScroll->sizeHint().height());
    if (m_hScroll) {
        // Each bar fills the strip left over; for a hidden bar that strip has zero size.
        m_hScroll->setGeometry(area.left(), area.bottom() + 1, area.width(), rect().bottom() - area.bottom());
        m_vScroll->setGeometry(area.right() + 1, area.top(), rect().right() - area.right(), area.height());
    }
    if (m_plot->geometry() != area)
        m_plot->setGeometry(area);
    if (m_plot->viewport() != m_plot->rect())
        m_plot->setViewport(m_plot->rect());
    fitTicks(m_plot->width());
}

void PESGraph::fitTicks(int width)
{
    // The plot area is the plot less the level axis's labels at its left (about 60 pixels).
    if (auto ticker = m_plot->xAxis->ticker().dynamicCast<DateAxisTicker>())
        ticker->fitTo(width - 60, m_plot->xAxis->tickLabelFont());
}

void PESGraph::rebuild()
{
    // The geometry comes first so that the tick count follows the width. The look comes before the
    // data, as rebuildData compares the look's date-time mode and null value with those last
    // built. The scales come last, since they read the series' extent.
    fitPlot();
    applyLook();
    fitTicks(m_plot->width()); // a new look may have brought a new ticker
    rebuildData();
    rebuildItems();
    applyScales();
}

void PESGraph::Redraw()
{
    rebuild();
    // A replot started by sgResetImage is dropped, as this one covers it.
    m_pendingReplot.stop();
    m_plot->replot();
}

void PESGraph::PEactions(int action)
{
    switch (action) {
    case sgResetImage:
        // Rebuilt now, drawn once: by the sgInvalidateImage that usually follows, or else when
        // the event loop runs next.
        rebuild();
        m_pendingReplot.start();
        break;
    case sgInvalidateImage:
        m_pendingReplot.stop();
        m_plot->replot();
        break;
    case sgReinitAndReset:
        // Every subset counts as changed, so the series converts all points and not only those
        // changed since it last took the data over.
        m_state.data.markAllChanged();
        Redraw();
        break;
    case sgUndoZoom:
        // applyScales sets the full ranges again; the data need no rebuild.
        m_zoomed = false;
        applyScales();
        m_pendingReplot.stop();
        m_plot->replot();
        break;
    case sgCustomize:
        customize(true);
        break;
    case sgPrintDialog:
        // The widget's own printer is made on first use and kept, so the settings chosen in one
        // dialog are offered again next time.
        PrintDialog(ownPrinter());
        break;
    default:
        break;
    }
}

QPrinter &PESGraph::ownPrinter()
{
    if (!m_ownPrinter)
        m_ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_ownPrinter;
}

bool PESGraph::PrintDialog(QPrinter &printer, const ChartLook *look, const PageFrame &frame)
{
    QPrintDialog dialog(&printer, this);
    // Prints only when the dialog is accepted; false on cancel or on a failed printout.
    return dialog.exec() == QDialog::Accepted && PrintTo(printer, look, frame);
}

void PESGraph::customize(bool notify)
{
    // m_dialogResult tells afterwards whether the dialog was accepted (1) or not (0).
    m_dialogResult = 0;
    {
        // The dialog lives in its own scope, so it is destroyed before the callback runs.
        ChartCustomizeDialog dialog(m_state.look, m_state.data.Subsets(), m_pages, this);
        if (dialog.exec() == QDialog::Accepted) {
            m_state.look = dialog.look();
            m_dialogResult = 1;
            Redraw();
        }
    }
    // The callback runs whether the dialog was accepted or cancelled.
    if (notify && OnCustomizeDlg)
        OnCustomizeDlg();
}

void PESGraph::CustomizeAndPrint(QPrinter &printer, const PageFrame &frame)
{
    // The look is adjusted for this printout only: no question about keeping it for new charts.
    ChartLook paper = paperLook(m_state.look);
    m_dialogResult = 0;
    {
        // The dialog edits the paper copy; m_state.look stays as it was.
        ChartCustomizeDialog dialog(paper, m_state.data.Subsets(), CustomizePages{false, false, false, false}, this);
        if (dialog.exec() == QDialog::Accepted) {
            paper = dialog.look();
            m_dialogResult = 1;
        }
    }
    // A chart is wider than high.
    printer.setPageOrientation(QPageLayout::Landscape);
    // Printed also when the customize dialog was cancelled, then with the unedited paper look.
    PrintDialog(printer, &paper, frame);
}


void PESGraph::applyLook()
{
    // The flag says whether the date-time mode differs from the one the series was last built
    // with.
    applyPlotLook(m_plot, m_state.look, {m_mainTitle, m_subTitle}, font(), m_state.look.dateTimeMode != m_builtDateTimeMode,
                  m_zoomSuspended);
}

void PESGraph::rebuildData()
{
    // A change of either the date-time mode or the null value is passed on to the series as
    // keysChanged.
    const bool keysChanged = m_builtDateTimeMode != m_state.look.dateTimeMode
        || m_builtNullValue != m_state.look.nullDataValueY;
    m_series.update(m_state.data, m_state.look, keysChanged);
    // Recorded after the update, so the next call compares against what was actually built.
    m_builtDateTimeMode = m_state.look.dateTimeMode;
    m_builtNullValue = m_state.look.nullDataValueY;
}

void PESGraph::rebuildItems()
{
    drawPlotItems(m_plot, m_state, font());
}

void PESGraph::applyScales()
{
    const ChartLook &l = m_state.look;
    // The data's extent, kept up to date by the rebuild and the appends.
    QCPRange xr(0, 0), yr(0, 0);
    const bool anyKey = m_series.keyRange(xr);
    const bool anyValue = m_series.valueRange(yr);
    // Without data the key axis spans X 0 to 1. A single key or level is widened by 1 on each
    // side, e.g. keys all 5 give 4 to 6, so that the range has a size.
    if (!anyKey)
        xr = QCPRange(toKey(0), toKey(1));
    else if (xr.size() == 0)
        xr = QCPRange(xr.lower - 1, xr.upper + 1);
    if (!anyValue)
        yr = QCPRange(0, 1);
    else if (yr.size() == 0)
        yr = QCPRange(yr.lower - 1, yr.upper + 1);
    // Each manual bound replaces its end on its own; the X bounds pass through toKey.
    if (l.manualScaleControlX & sgManualMin)
        xr.lower = toKey(l.manualMinX);
    if (l.manualScaleControlX & sgManualMax)
        xr.upper = toKey(l.manualMaxX);
    if (l.manualScaleControlY & sgManualMin)
        yr.lower = l.manualMinY;
    if (l.manualScaleControlY & sgManualMax)
        yr.upper = l.manualMaxY;
    // The scroll bars measure a zoomed view against these full ranges.
    m_fullX = xr;
    m_fullY = yr;
    // A zoomed view stays until it is undone, however often the chart is redrawn.
    m_plot->xAxis->setRange(m_zoomed ? m_zoomX : xr);
    m_plot->yAxis->setRange(m_zoomed ? m_zoomY : yr);
    updateScrollBars();
}

bool PESGraph::isZoomed() const
{
    return m_zoomed;
}

void PESGraph::setZoomSuspended(bool suspended)
{
    m_zoomSuspended = suspended;
    const int z = m_state.look.allowZooming;
    // Rubber-band zoom only in the three zooming modes and only while not suspended.
    const bool allowed = z == sgHorzZooming || z == sgVertZooming || z == sgHorzPlusVertZooming;
    m_plot->setSelectionRectMode(allowed && !suspended ? QCP::srmCustom : QCP::srmNone);
}

namespace {
// The scroll bars count this many steps over the full range, whatever its units.
constexpr int kScrollSteps = 10000;
}

void PESGraph::updateScrollBars()
{
    if (!m_hScroll)
        return;
    const ChartLook &l = m_state.look;
    const auto setUp = [](QScrollBar *bar, bool wanted, const QCPRange &full, const QCPRange &view, bool inverted) {
        // A bar shows only for a view smaller than 99.9% of the full range. E.g. a view a quarter
        // of the full size gives page 2500 and values 0 to 7500.
        const bool show = wanted && full.size() > 0 && view.size() < full.size() * 0.999;
        if (show) {
            // Signals are blocked so that setting the bar does not call scrollTo and move the view
            // again.
            const QSignalBlocker block(bar);
            const int page = std::max(1, int(std::lround(kScrollSteps * view.size() / full.size())));
            bar->setRange(0, std::max(0, kScrollSteps - page));
            bar->setPageStep(page);
            bar->setSingleStep(std::max(1, page / 10));
            const double offset = (view.lower - full.lower) / full.size() * kScrollSteps;
            const int v = int(std::lround(offset));
            // The vertical bar is inverted so that its top stands for the top of the plot: an
            // offset counted from the lowest level becomes maximum - v.
            bar->setValue(inverted ? bar->maximum() - v : v);
        }
        return show;
    };
    const bool h = setUp(m_hScroll, m_zoomed && l.scrollingHorzZoom, m_fullX, m_zoomX, false);
    const bool v = setUp(m_vScroll, m_zoomed && l.scrollingVertZoom, m_fullY, m_zoomY, true);
    // The layout is redone only when a bar shows or hides; fitPlot then gives the plot the room
    // freed or taken.
    if (h != m_hScroll->isVisibleTo(this) || v != m_vScroll->isVisibleTo(this)) {
        m_hScroll->setVisible(h);
        m_vScroll->setVisible(v);
        fitPlot();
    }
}

void PESGraph::scrollTo(Qt::Orientation orientation, int value)
{
    if (!m_zoomed)
        return;
    const bool horizontal = orientation == Qt::Horizontal;
    const QCPRange &full = horizontal ? m_fullX : m_fullY;
    QCPRange &view = horizontal ? m_zoomX : m_zoomY;
    // Undoes the vertical bar's inversion.
    const int step = horizontal ? value : m_vScroll->maximum() - value;
    const double size = view.size();
    // The view keeps its size and moves: value 2500 over a full range of 0 to 100 gives lower 0 +
    // 100 × 2500 / 10000 = 25.
    view.lower = full.lower + full.size() * step / kScrollSteps;
    view.upper = view.lower + size;
    (horizontal ? m_plot->xAxis : m_plot->yAxis)->setRange(view);
    m_pendingReplot.stop();
    m_plot->replot();
}


QRect PESGraph::GraphRect() const
{
    const QRect r = m_plot->axisRect()->rect();
    // The axis rect is in plot coordinates; shifting it by the plot's position gives widget
    // coordinates, as HotSpotAt and the mouse handlers use.
    return r.translated(m_plot->pos());
}

QPointF PESGraph::PixelToGraph(double x, double y) const
{
    // Pixels are widget coordinates: the plot's offset is taken off before the axes convert.
    const QPoint off = m_plot->pos();
    return QPointF(fromKey(m_plot->xAxis->pixelToCoord(x - off.x())), m_plot->yAxis->pixelToCoord(y - off.y()));
}

QPointF PESGraph::GraphToPixel(double X, double Y) const
{
    const QPoint off = m_plot->pos();
    return QPointF(m_plot->xAxis->coordToPixel(toKey(X)) + off.x(), m_plot->yAxis->coordToPixel(Y) + off.y());
}

HotSpot PESGraph::HotSpotAt(int x, int y) const
{
    HotSpot h;
    const ChartLook &l = m_state.look;
    // Marks are tried first, then vertical lines, then data points; the first kind that is hit is
    // returned, and a default HotSpot when none is.
    if (l.showGraphAnnotations) {
        for (size_t n = 0; n < m_state.annotations.size(); ++n) {
            const GraphAnnotation &a = m_state.annotations[n];
            if (!a.visible())
                continue;
            const QPointF p = GraphToPixel(a.x, a.y);
            // The reach is a square of kHotSpotPixels on each side of the mark.
            if (std::abs(p.x() - x) <= kHotSpotPixels && std::abs(p.y() - y) <= kHotSpotPixels)
                return {sgHotSpotGraphAnnotation, int(n), -1};
        }
    }
    if (l.showVertLineAnnotations && GraphRect().contains(x, y)) {
        for (int line = 0; line < ChartState::kVertLines; ++line) {
            // Only the horizontal distance counts for a vertical line.
            const QPointF p = GraphToPixel(m_state.vertLines[size_t(line)].x, 0);
            if (std::abs(p.x() - x) <= kHotSpotPixels)
                return {sgHotSpotVertLineAnnotation, line, -1};
        }
    }
    if (l.allowDataHotSpots && GraphRect().contains(x, y)) {
        // The nearest drawn point within reach: X is sorted, so only the points whose X lies
        // within reach of the pointer are looked at.
        const double x0 = PixelToGraph(x - kHotSpotPixels, y).x(), x1 = PixelToGraph(x + kHotSpotPixels, y).x();
        // Just above the square's corner distance 2r², so a point counts only within r√2 pixels of
        // the pointer.
        double best = kHotSpotPixels * kHotSpotPixels * 2 + 1;
        for (int s = 0; s < m_state.data.Subsets(); ++s) {
            const double *xs = m_state.data.xArray(s);
            const float *ys = m_state.data.yArray(s);
            const int n = m_state.data.Points();
            if (!xs || !ys)
                continue;
            // lower_bound needs each subset's X in ascending order. The loop starts at the first
            // point at or after the left end and stops past the right end.
            for (int i = int(std::lower_bound(xs, xs + n, std::min(x0, x1)) - xs); i < n && xs[i] <= std::max(x0, x1); ++i) {
                // Unwritten points hold NaN, so their distance is NaN and never beats best.
                if (ys[i] == l.nullDataValueY)
                    continue;
                const QPointF p = GraphToPixel(xs[i], ys[i]);
                const double d = (p.x() - x) * (p.x() - x) + (p.y() - y) * (p.y() - y);
                // Strictly less: on a tie the earlier subset and point are kept.
                if (d < best) {
                    best = d;
                    h = {sgHotSpotData, s, i};
                }
            }
        }
    }
    return h;
}

bool PESGraph::LoadState(const QByteArray &block)
{
    if (LoadChartState(block, m_state) != ChartStateError::None)
        return false;
    // The loaded data replace the old wholesale, so every point counts as changed.
    m_state.data.markAllChanged();
    Redraw();
    return true;
}

bool PESGraph::PrintTo(QPrinter &printer, const ChartLook *look, const PageFrame &frame)
{
    // The printout's look and marks in place of the screen's while the page is drawn.
    std::optional<ChartLook> screenLook;
    std::vector<GraphAnnotation> screenMarks;
    if (look) {
        // std::exchange puts the paper look in place and keeps the screen's to restore afterwards;
        // the marks take their paper colours the same way.
        screenLook = std::exchange(m_state.look, *look);
        screenMarks = std::exchange(m_state.annotations, paperAnnotations(m_state.annotations));
        applyLook();
        rebuildData();
        rebuildItems();
    }
    // The plot is laid out in the units its fonts are measured in on screen (1/dpi inch) across
    // the page's whole printable area, with the printer set to that resolution while it draws:
    // text and lines stay vectors, and the text has its size in points on paper. Drawing the
    // screen's pixels scaled up to the printer's resolution makes the fonts huge and the plot small.
    const int dpi = std::max(1, m_plot->logicalDpiY());
    const int saved = printer.resolution();
    printer.setResolution(dpi);
    QCPPainter painter;
    bool ok = painter.begin(&printer);
    if (ok) {
        QRectF area = printer.pageRect(QPrinter::DevicePixel);
        // Without fullPage the painter's origin is the printable area's corner, so the rect is
        // moved to 0,0.
        if (!printer.fullPage())
            area.moveTopLeft(QPointF(0, 0));
        if (frame) {
            const QRectF page = area;
            painter.save();
            // frame draws on the page and returns the rect left for the plot; save and restore
            // keep its painter changes from reaching the plot.
            area = frame(painter, page);
            painter.restore();
        }
        painter.translate(area.topLeft());
        // The ticks are fitted to the printed width here, and to the screen width again after
        // printing.
        fitTicks(int(area.width()));
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        // Hairlines would be one printer dot wide: lines are at least 1/dpi inch.
        painter.setMode(QCPPainter::pmNonCosmetic);
        m_plot->toPainter(&painter, int(area.width()), int(area.height()));
        ok = painter.end();
    }
    // Restored whether or not the painter could begin.
    printer.setResolution(saved);
    if (screenLook) {
        m_state.look = std::move(*screenLook);
        m_state.annotations = std::move(screenMarks);
        applyLook();
        rebuildData();
        rebuildItems();
    }
    // The page's layout is not the screen's: the plot is laid out for the screen again.
    fitTicks(m_plot->width());
    m_plot->replot();
    return ok;
}

void PESGraph::hotSpotEvent(QPoint pos, bool doubleClick)
{
    const HotSpot h = HotSpotAt(pos.x(), pos.y());
    // Marks react to clicks and double-clicks; vertical lines and data points react only to a
    // single press.
    if (h.kind == sgHotSpotGraphAnnotation && m_state.look.allowGraphAnnotHotSpots && OnGraphAnnotHotSpot)
        OnGraphAnnotHotSpot(h.index, doubleClick);
    else if (h.kind == sgHotSpotVertLineAnnotation && m_state.look.allowVertLineAnnotHotSpots && !doubleClick
             && OnVertLineAnnotHotSpot)
        OnVertLineAnnotHotSpot(h.index);
    else if (h.kind == sgHotSpotData && !doubleClick && OnDataHotSpot)
        OnDataHotSpot(h.index, h.point);
}

void PESGraph::onPress(QMouseEvent *event)
{
    // Event positions are relative to the plot; adding its position gives the widget coordinates
    // that HotSpotAt expects.
    m_lastMousePos = event->position().toPoint() + m_plot->pos();
    m_pressPos = m_lastMousePos;
    m_pressed = true;
    const HotSpot h = HotSpotAt(m_lastMousePos.x(), m_lastMousePos.y());
    if (h.kind == sgHotSpotVertLineAnnotation && m_state.look.allowVertLineAnnotHotSpots) {
        // A press on a movable vertical line suspends rubber-band zoom for the drag, so that
        // dragging the line draws no rectangle. The release lifts it only if this press set it.
        m_dragSuspendsZoom = !m_zoomSuspended;
        if (m_dragSuspendsZoom)
            setZoomSuspended(true);
    }
    hotSpotEvent(m_lastMousePos, false);
}

void PESGraph::onMove(QMouseEvent *event)
{
    m_lastMousePos = event->position().toPoint() + m_plot->pos();
    if (OnMouseMove)
        OnMouseMove(m_lastMousePos);
}

void PESGraph::onRelease(QMouseEvent *event)
{
    m_lastMousePos = event->position().toPoint() + m_plot->pos();
    // A click ends within 3 pixels (Manhattan) of its press: a press at 10,10 and a release at
    // 12,11 give 3, still a click.
    const bool click = m_pressed && (m_lastMousePos - m_pressPos).manhattanLength() <= 3;
    m_pressed = false;
    if (m_dragSuspendsZoom) {
        m_dragSuspendsZoom = false;
        setZoomSuspended(false);
    }
    if (OnMouseUp)
        OnMouseUp(m_lastMousePos);
    if (click && OnClick)
        OnClick(m_lastMousePos);
}

void PESGraph::onDoubleClick(QMouseEvent *event)
{
    m_lastMousePos = event->position().toPoint() + m_plot->pos();
    // A double-click goes only to the hot-spot callbacks; no click callback runs for it.
    hotSpotEvent(m_lastMousePos, true);
}
