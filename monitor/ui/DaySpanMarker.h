#pragma once
// Marking spans on the day chart: a "Mark" button in the chart's corner switches a drag from
// moving the hours to marking a span, which is handed on as the local clock seconds of the day;
// the adjustments of the shown day are shaded (left out grey, KT orange, notes blue).
#include "assess/Adjustments.h"

#include <QObject>
#include <functional>

class DayChart;
class QCPItemRect;
class QToolButton;

class DaySpanMarker : public QObject {
    Q_OBJECT
public:
    explicit DaySpanMarker(DayChart *chart);

    // The local day shown (days since 1970-01-01) and the folder's adjustments.
    void show(qint64 day, const QList<Adjustment> &adjustments);
    int shadedSpans() const { return int(m_shades.size()); }

    // A span marked by a drag, in seconds of the local day.
    std::function<void(double fromS, double toS)> spanMarked;
    // The same as a drag would do (tests).
    void markSeconds(double fromS, double toS);

    QToolButton *btnMark;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    DayChart *m_chart;
    QList<QCPItemRect *> m_shades;
};
