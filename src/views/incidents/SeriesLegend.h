#pragma once

#include "views/kit/ViewTheme.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <initializer_list>

class TintedLabel;

// A chart's legend, set below the chart: for each series a dot in its
// colour and its name. Entries that no longer fit on a line go to the next
// one, and a name wider than a whole line wraps, so that every name reads
// whole however narrow the chart (a chart's own legend cuts names short).
//
//     auto* legend = new SeriesLegend({ { QStringLiteral("CPU"), NamedColor::Blue },
//                                       { QStringLiteral("Estimated pressure"), NamedColor::Purple } });
class SeriesLegend : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString name;
        NamedColor color;
    };
    explicit SeriesLegend(std::initializer_list<Entry> entries, QFont::Weight weight = QFont::Normal,
                          QWidget* parent = nullptr);

    QList<TintedLabel*> names() const { return m_names; }

private:
    QList<TintedLabel*> m_names;
};
