#pragma once
// The measurement report as a PDF file: written beside the target and renamed over it once
// complete, so that a failure leaves no half-written report (and an older one as it was).
#include "report/ReportData.h"

namespace Report {

// False and why (naming the file) when it cannot be written.
bool writePdf(const Data &data, const QString &path, QString &error);

} // namespace Report
