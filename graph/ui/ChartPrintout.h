#pragma once
// The printed page of a graph window: a heading with the window's title, the data set or
// recording shown, the time span of its readings and the figures the window shows, the chart
// below it, and the page's foot.
#include "chart/ui/PESGraph.h"

#include <QList>
#include <QPair>
#include <QString>

struct ChartPrintHeading {
    QString title;    // the window's caption
    QString subject;  // the data set or the state of the recording; may be empty
    QString span;     // from the first to the last reading; empty without readings
    QList<QPair<QString, QString>> figures;  // label and value, as the window shows them
};

// Draws the heading at the top of the page and the foot at its bottom; the chart takes the rest.
PESGraph::PageFrame chartPageFrame(const ChartPrintHeading &heading);
