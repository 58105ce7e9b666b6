/*
 * Writes the report into a QSaveFile through a QPdfWriter that is set to the 72 dpi A4 layout
 * render expects; a failed render cancels the save, so the target stays as it was.
 */
#include "report/ReportPdf.h"

#include "report/ReportDocument.h"

#include <QPdfWriter>
#include <QSaveFile>

namespace Report {

bool writePdf(const Data &data, const QString &path, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(72);
        pdf.setPageLayout(pageLayout());
        pdf.setCreator(QStringLiteral("k352_4 %1").arg(data.version));
        pdf.setTitle(data.request.title.isEmpty() ? defaultTitle(data) : data.request.title);
        if (!render(data, pdf, error)) {
            file.cancelWriting();
            error = QStringLiteral("%1: %2").arg(path, error);
            return false;
        }
    }
    if (!file.commit()) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace Report
