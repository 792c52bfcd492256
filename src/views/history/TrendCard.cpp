/*
 * Builds the card widget for one trend result. The card is a panel tinted from the trend's
 * severity colour and holds three rows: a header (dot, metric name, direction arrow), a
 * word-wrapped summary, and two captioned values made by valueColumn. The children that carry data
 * get object names under "trend." so they can be looked up later. Everything is built in the
 * constructor, and the card keeps its own copy of the trend.
 */
#include "views/history/TrendCard.h"

#include "views/history/HistoryPresentation.h"
#include "views/history/HistoryStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Returns a parentless widget, which takes its parent when the layout it is added to is installed.
// The object name goes on the value label, not the column, so a lookup by name reaches the number
// itself.
QWidget* valueColumn(const QString& caption, const QString& value, QFont::Weight weight, const ViewColor& color,
                     const QString& objectName)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(HistoryStyle::label(caption, ViewTheme::font(9), NamedColor::Secondary));
    QLabel* number = HistoryStyle::label(value, ViewTheme::font(14, weight, ViewTheme::FontDesign::monospaced), color);
    number->setObjectName(objectName);
    layout->addWidget(number);
    return column;
}

} // namespace

// Both panel colours come from the severity colour, with 0.06 and 0.15 as the second ViewColor
// argument. The base class is built before m_trend, so the trend is read from the argument.
TrendCard::TrendCard(const DatabaseManager::TrendResult& trend, QWidget* parent)
    : HistoryPanel(ViewColor(HistoryPresentation::severityColor(trend.severity), 0.06),
                   ViewColor(HistoryPresentation::severityColor(trend.severity), 0.15), 10, parent)
    , m_trend(trend)
{
    using namespace HistoryPresentation;
    setObjectName(QStringLiteral("history.trendCard"));
    const NamedColor severity = severityColor(trend.severity);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* dot = new HistoryDot(severity, 8);
    dot->setObjectName(QStringLiteral("trend.dot"));
    top->addWidget(dot);
    QLabel* metric = HistoryStyle::label(trend.metric, ViewTheme::font(12, QFont::Bold), NamedColor::Primary);
    metric->setObjectName(QStringLiteral("trend.metric"));
    top->addWidget(metric);
    top->addStretch(1);
    // The arrow's colour depends on both direction and severity, while the dot depends on severity
    // alone.
    auto* arrow = new HistorySymbol(arrowSymbol(trend.trend), arrowColor(trend.trend, trend.severity), 12);
    arrow->setObjectName(QStringLiteral("trend.arrow"));
    top->addWidget(arrow);
    layout->addLayout(top);

    QLabel* summary = HistoryStyle::label(trend.summary(), ViewTheme::font(11), NamedColor::Secondary);
    summary->setObjectName(QStringLiteral("trend.summary"));
    summary->setWordWrap(true);
    // Any width will do; the height follows from it (a policy set whole
    // drops the height-for-width that word wrap gave the label).
    QSizePolicy wraps(QSizePolicy::Ignored, QSizePolicy::Minimum);
    wraps.setHeightForWidth(true);
    summary->setSizePolicy(wraps);
    layout->addWidget(summary);

    auto* values = new QHBoxLayout;
    values->setSpacing(12);
    // Now shows the short-term average in bold and the severity colour. Baseline shows the
    // long-term average in medium weight and secondary colour.
    values->addWidget(valueColumn(QStringLiteral("Now"), roundedPercentText(trend.shortTermAvg), QFont::Bold,
                                  severity, QStringLiteral("trend.now")));
    values->addWidget(valueColumn(QStringLiteral("Baseline"), roundedPercentText(trend.longTermAvg), QFont::Medium,
                                  NamedColor::Secondary, QStringLiteral("trend.baseline")));
    values->addStretch(1);
    layout->addLayout(values);

    // Expanding horizontally lets the card take the row's width, and the wrapped summary then
    // derives its height from that width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}
