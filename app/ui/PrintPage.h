#pragma once
// What every printed page of the program carries at its foot: the time it was printed, and its
// number among the document's pages.
#include <QRectF>

class QPainter;

// Draws the foot line inside the bottom of area (printer pixels) and returns its height.
double drawPageFoot(QPainter &painter, const QRectF &area, qint64 page, qint64 pages);
// The height drawPageFoot takes on this painter.
double pageFootHeight(QPainter &painter);
