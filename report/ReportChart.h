#pragma once
// The chart of one assessment day in a report, drawn by QCustomPlot's own painting onto the
// report's page (vectors in a PDF): the level as the min/max envelope of one-minute bins, the
// hourly LAeq (TA Lärm) or the band levels (Lden), the rating levels and the limits as lines,
// excluded and KT spans shaded and labelled, diary notes marked with their numbers.
#include "report/ReportData.h"
#include "report/ReportText.h"

#include <QRectF>

class QCPPainter;

namespace Report {

// The font family of the whole report (embedded in the PDF).
QString fontFamily();

// rect in the painter's units, which are points (the device at 72 dpi).
void drawDayChart(QCPPainter &painter, const QRectF &rect, const Data &data, size_t dayIndex, const Words &w);

} // namespace Report
