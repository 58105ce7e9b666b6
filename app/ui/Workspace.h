#pragma once
// The main window's workspace: every child window keeps the smallest size its contents need, so
// neither the user nor tiling squashes its fields, and the workspace shows scroll bars to reach
// windows that lie beyond its edges.
#include <vector>

class QMdiArea;
class QMdiSubWindow;

// Scroll bars as needed, and the minimum size kept up to date for every child window that is
// added to the workspace from now on.
void setUpWorkspace(QMdiArea *area);

// Lengths (the heights of windows stacked in a column, the widths of columns side by side) in
// `available` pixels: equal shares, except that none gets less than its minimum; the others share
// what is left. The lengths add up to `available` unless the minimums alone need more, and then
// each gets its minimum.
std::vector<int> shareLengths(int available, const std::vector<int> &minimums);

// Which windows stand in which column when tiling: windows (in order) with the given minimum
// heights go one below the other in as few columns as let every column hold its windows' minimum
// heights within `height` and the columns' minimum widths together within `width`. Consecutive
// windows share a column; the columns hold equally many, the last one the rest. Returns the
// number of windows in each column, or a single column when even one column per window does not fit.
std::vector<int> tileColumns(int width, int height, const std::vector<int> &minimumWidths,
                             const std::vector<int> &minimumHeights);

// The visible, not minimised child windows one below the other in the order of the window list,
// filling the workspace, in more columns side by side where one column would push windows below
// the workspace. Windows of a fixed width stand in a column at the left edge instead, and the
// others fill the room to their right. Only when the windows' minimum sizes cannot fit at all does
// the workspace scroll.
void tileOneBelowTheOther(QMdiArea *area);

// A window picked from the Window menu: restored, activated, and moved into the visible part of
// the workspace when it lies outside it.
class QMdiSubWindow;
void bringIntoView(QMdiArea *area, QMdiSubWindow *window);
