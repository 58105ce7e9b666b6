#include "app/ui/Workspace.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <numeric>

namespace {

void keepMinimumSize(QMdiSubWindow *sub)
{
    if (!sub->isMinimized())
        sub->setMinimumSize(sub->minimumSizeHint().expandedTo(QSize(0, 0)));
}

// Watches the workspace for new child windows and each child window for changes of its contents'
// layout, which may change the size it needs.
class MinimumSizeKeeper : public QObject {
public:
    explicit MinimumSizeKeeper(QMdiArea *area) : QObject(area), m_viewport(area->viewport()) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_viewport) {
            if (event->type() == QEvent::ChildAdded) {
                if (auto *sub = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(event)->child()))
                    sub->installEventFilter(this);
            }
            return false;
        }
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched)) {
            const QEvent::Type t = event->type();
            if (t == QEvent::Show || t == QEvent::LayoutRequest || t == QEvent::WindowStateChange)
                keepMinimumSize(sub);
        }
        return false;
    }

private:
    QWidget *m_viewport;
};

} // namespace

void setUpWorkspace(QMdiArea *area)
{
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->viewport()->installEventFilter(new MinimumSizeKeeper(area));
}

std::vector<int> shareLengths(int available, const std::vector<int> &minimums)
{
    const size_t n = minimums.size();
    std::vector<int> heights(n, 0);
    if (n == 0)
        return heights;
    const long long needed = std::accumulate(minimums.begin(), minimums.end(), 0LL);
    if (needed >= available)
        return minimums;
    // Give the windows that need more than an equal share their minimum, until the share of the
    // rest is enough for every one of them.
    std::vector<bool> fixed(n, false);
    int rest = available;
    size_t open = n;
    for (bool changed = true; changed && open > 0;) {
        changed = false;
        const int share = rest / int(open);
        for (size_t i = 0; i < n; ++i) {
            if (!fixed[i] && minimums[i] > share) {
                fixed[i] = true;
                heights[i] = minimums[i];
                rest -= minimums[i];
                --open;
                changed = true;
            }
        }
    }
    if (open == 0)
        return heights;
    // The others share the rest; the last of them takes the pixels the division leaves over.
    const int share = rest / int(open);
    size_t last = n;
    for (size_t i = 0; i < n; ++i) {
        if (!fixed[i]) {
            heights[i] = share;
            last = i;
        }
    }
    heights[last] += rest - share * int(open);
    return heights;
}

std::vector<int> tileColumns(int width, int height, const std::vector<int> &minimumWidths,
                             const std::vector<int> &minimumHeights)
{
    const int n = int(minimumHeights.size());
    for (int columns = 1; columns <= n; ++columns) {
        const int perColumn = (n + columns - 1) / columns;
        std::vector<int> counts;
        long long widths = 0;
        bool fits = true;
        for (int first = 0; first < n; first += perColumn) {
            const int last = std::min(n, first + perColumn);
            counts.push_back(last - first);
            long long heights = 0;
            int widest = 0;
            for (int i = first; i < last; ++i) {
                heights += minimumHeights[size_t(i)];
                widest = std::max(widest, minimumWidths[size_t(i)]);
            }
            widths += widest;
            fits = fits && heights <= height;
        }
        if (fits && widths <= width)
            return counts;
    }
    return {n};
}

void tileOneBelowTheOther(QMdiArea *area)
{
    // Windows of a fixed width (the control panel) cannot be stretched: they stand in a column at
    // the left edge, the others one below the other to their right.
    QList<QMdiSubWindow *> fixed, stretching;
    for (QMdiSubWindow *sub : area->subWindowList()) {
        if (!sub->isVisible() || sub->isMinimized())
            continue;
        sub->showNormal();
        keepMinimumSize(sub);
        const QWidget *content = sub->widget();
        const bool fixedWidth = content && content->minimumWidth() == content->maximumWidth();
        (fixedWidth ? fixed : stretching) << sub;
    }
    // Lay out from the top left corner of the contents.
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    int left = 0, column = 0;
    for (QMdiSubWindow *sub : std::as_const(fixed)) {
        sub->move(0, column);
        column += sub->height();
        left = std::max(left, sub->width());
    }
    if (stretching.isEmpty())
        return;

    std::vector<int> minimumWidths, minimumHeights;
    for (QMdiSubWindow *sub : std::as_const(stretching)) {
        minimumWidths.push_back(sub->minimumWidth());
        minimumHeights.push_back(sub->minimumHeight());
    }
    // The room the viewport has without scroll bars.
    const QSize room = area->maximumViewportSize();
    const std::vector<int> counts = tileColumns(room.width() - left, room.height(), minimumWidths, minimumHeights);
    // Column widths shared as heights are: equal, but never below a column's widest minimum.
    std::vector<int> columnMinimums;
    size_t next = 0;
    for (int count : counts) {
        columnMinimums.push_back(*std::max_element(minimumWidths.begin() + qsizetype(next),
                                                   minimumWidths.begin() + qsizetype(next) + count));
        next += size_t(count);
    }
    // A bar where the windows still need more room than there is.
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    const int neededWidth = left + std::accumulate(columnMinimums.begin(), columnMinimums.end(), 0);
    const bool horizontalBar = neededWidth > room.width();
    const int available = room.height() - (horizontalBar ? bar : 0);
    std::vector<std::vector<int>> heights;
    bool verticalBar = column > available;
    next = 0;
    for (int count : counts) {
        const std::vector<int> mins(minimumHeights.begin() + qsizetype(next), minimumHeights.begin() + qsizetype(next) + count);
        heights.push_back(shareLengths(available, mins));
        verticalBar = verticalBar || std::accumulate(heights.back().begin(), heights.back().end(), 0) > available;
        next += size_t(count);
    }
    const std::vector<int> widths = shareLengths(room.width() - (verticalBar ? bar : 0) - left, columnMinimums);
    int x = left;
    next = 0;
    for (size_t c = 0; c < counts.size(); ++c) {
        int y = 0;
        for (int i = 0; i < counts[c]; ++i, ++next) {
            stretching[qsizetype(next)]->setGeometry(x, y, widths[c], heights[c][size_t(i)]);
            y += heights[c][size_t(i)];
        }
        x += widths[c];
    }
}

void bringIntoView(QMdiArea *area, QMdiSubWindow *window)
{
    if (window->isMinimized())
        window->showNormal();
    area->setActiveSubWindow(window);
    window->raise();
    // Where the window stands outside what the workspace shows, it moves in: its top left corner
    // first when it is larger than the workspace.
    const QRect shown = area->viewport()->rect();
    QRect g = window->geometry();
    if (shown.contains(g))
        return;
    g.moveLeft(std::max(0, std::min(g.left(), shown.right() + 1 - g.width())));
    g.moveTop(std::max(0, std::min(g.top(), shown.bottom() + 1 - g.height())));
    window->move(g.topLeft());
}
