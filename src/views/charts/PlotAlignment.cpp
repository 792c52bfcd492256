#include "views/charts/PlotAlignment.h"

#include "views/charts/ChartView.h"

#include <QGraphicsLayout>
#include <QtCharts/QChart>

#include <algorithm>
#include <cmath>

PlotAlignment::PlotAlignment(const QList<ChartView*>& views, QObject* parent)
    : QObject(parent)
    , m_added(static_cast<std::size_t>(views.size()), 0)
{
    for (ChartView* view : views) {
        m_views.append(view);
        // Once the chart's layout is done: a layout started from inside
        // another would leave its axes and series placed for the first.
        connect(view->chart(), &QChart::plotAreaChanged, this, &PlotAlignment::align, Qt::QueuedConnection);
    }
}

void PlotAlignment::align()
{
    // Where each plot would start without the added room, in the window.
    std::vector<qreal> natural;
    qreal ratio = 1;
    for (qsizetype i = 0; i < m_views.size(); ++i) {
        const ChartView* view = m_views[i];
        if (!view)
            return;
        const qreal left = view->mapTo(view->window(), QPoint(0, 0)).x() + view->chart()->plotArea().left();
        natural.push_back(left - m_added[static_cast<std::size_t>(i)]);
        ratio = std::max(ratio, view->devicePixelRatioF());
    }
    if (natural.empty())
        return;
    // The first device pixel boundary at or after the widest labels' edge
    // (a hair's breadth of rounding left over from the last round does not
    // move it on to the next).
    constexpr qreal kHair = 1e-6;
    const qreal widest = *std::max_element(natural.begin(), natural.end());
    const qreal target = std::ceil(widest * ratio - kHair) / ratio;
    for (qsizetype i = 0; i < m_views.size(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        const qreal added = target - natural[index];
        if (std::abs(added - m_added[index]) < kHair)
            continue;
        // The chart's own margins are whole pixels; the layout's take the fraction.
        QGraphicsLayout* layout = m_views[i]->chart()->layout();
        qreal left = 0;
        qreal top = 0;
        qreal right = 0;
        qreal bottom = 0;
        layout->getContentsMargins(&left, &top, &right, &bottom);
        layout->setContentsMargins(left - m_added[index] + added, top, right, bottom);
        m_added[index] = added;
        // Laid out now: its new plot area brings one more round, which
        // finds nothing left to change (labels keep their widths).
        layout->activate();
    }
}
