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
    // Where each plot would start without the added margin, in the window.
    std::vector<qreal> natural;
    for (qsizetype i = 0; i < m_views.size(); ++i) {
        const ChartView* view = m_views[i];
        if (!view)
            return;
        const qreal left = view->mapTo(view->window(), QPoint(0, 0)).x() + view->chart()->plotArea().left();
        natural.push_back(left - m_added[static_cast<std::size_t>(i)]);
    }
    if (natural.empty())
        return;
    const qreal target = *std::max_element(natural.begin(), natural.end());
    for (qsizetype i = 0; i < m_views.size(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        const int added = static_cast<int>(std::lround(target - natural[index]));
        if (added == m_added[index])
            continue;
        QChart* chart = m_views[i]->chart();
        QMargins margins = chart->margins();
        margins.setLeft(margins.left() - m_added[index] + added);
        m_added[index] = added;
        chart->setMargins(margins);
        // Laid out now: its new plot area brings one more round, which
        // finds nothing left to change (labels keep their widths).
        chart->layout()->activate();
    }
}
