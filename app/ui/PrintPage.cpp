/*
 * Draws the foot of a printed page: an 8-point, non-bold line with the print time on the left and
 * "page of pages" on the right. It reserves two line spacings of that font for the foot.
 */
#include "app/ui/PrintPage.h"

#include "app/WindowTexts.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

namespace {
QFont footFont(const QPainter &painter)
{
    QFont f = painter.font();
    f.setBold(false);
    f.setPointSizeF(8);
    return f;
}
} // namespace

double pageFootHeight(QPainter &painter)
{
    return QFontMetricsF(footFont(painter), painter.device()).lineSpacing() * 2;
}

double drawPageFoot(QPainter &painter, const QRectF &area, qint64 page, qint64 pages)
{
    painter.save();
    painter.setFont(footFont(painter));
    // Measured after setFont, so it uses the foot font. The text fills only the lower half of the
    // returned height, which leaves the upper half as a gap above it.
    const double height = pageFootHeight(painter);
    const QRectF line(area.left(), area.bottom() - height / 2, area.width(), height / 2);
    painter.setPen(Qt::black);
    const QString printed = messageText("PrintedOn").arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignBottom, printed);
    painter.drawText(line, Qt::AlignRight | Qt::AlignBottom,
                     messageText("PageOf").arg(QLocale().toString(page), QLocale().toString(pages)));
    painter.restore();
    return height;
}
