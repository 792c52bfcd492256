/*
 * Builds a legend from the given entries, one small widget per entry holding a dot in the entry's
 * colour and its wrapping name, set in a flow layout so entries move to a new line when the row
 * runs out of width.
 */
#include "views/incidents/SeriesLegend.h"

#include "views/incidents/TintedLabel.h"
#include "views/kit/FlowRowLayout.h"

#include <QHBoxLayout>

SeriesLegend::SeriesLegend(std::initializer_list<Entry> entries, QFont::Weight weight, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new FlowRowLayout(14, 4, this);
    row->setContentsMargins(4, 0, 0, 0);
    row->setItemAlignment(Qt::AlignTop);
    for (const Entry& entry : entries) {
        auto* item = new QWidget;
        auto* line = new QHBoxLayout(item);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(5);
        auto* dot = new SymbolView(QStringLiteral("circle.fill"), 7, entry.color);
        line->addWidget(dot, 0, Qt::AlignVCenter);
        auto* name = new TintedLabel(entry.name, 10, weight, NamedColor::Secondary);
        name->setWordWrap(true);
        // Stretch 1 gives the name all the width left after the dot, so a long name wraps within
        // its entry.
        line->addWidget(name, 1);
        row->addWidget(item);
        m_names.append(name);
    }
}
