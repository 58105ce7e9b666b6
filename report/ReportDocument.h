#pragma once
// The measurement report laid out on A4 pages: Summary; Method; one landscape page per
// assessment day with its chart and hourly table; Events; Noise diary, exclusions and KT; Data
// and integrity. The PDF file and the window's print preview and printing paint through here.
#include "report/ReportData.h"

#include <QPageLayout>

class QPagedPaintDevice;

namespace Report {

// Paints the report on device, whose resolution must be 72 dpi (one unit a point) and whose
// first page is set to A4 portrait without margins (prepareDevice does both for a QPdfWriter;
// a printer is set up the same way by its owner). False and why when it cannot be painted.
bool render(const Data &data, QPagedPaintDevice &device, QString &error);

// A4 portrait without margins: the page layout render expects.
QPageLayout pageLayout();

// The report's title when none was asked for.
QString defaultTitle(const Data &data);

} // namespace Report
