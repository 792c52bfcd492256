/*
 * Builds the weekly report window's widgets from a WeeklyReport, with every text, colour and order
 * taken from WeeklyReportPresenter. The view's constructor lays out the whole page once: a header
 * with ScoreRing, then, depending on hasSufficientData(), either the not-enough-data placeholder
 * or the stat-card grid, the sorted insights and the footer. The report is kept by value and no
 * method rebuilds the page afterwards. ScoreRing repaints from its stored score on each appearance
 * change, and showEvent moves keyboard focus onto the page when it is shown.
 * WeeklyReportLoadingView stands in, at the same minimum size, while a report is being made.
 */
#include "views/report/WeeklyReportView.h"

#include "views/incidents/TintedLabel.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/AdaptiveGridLayout.h"
#include "views/kit/FocusRing.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/ViewTheme.h"
#include "views/report/WeeklyReportPresenter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace WeeklyReportPresenter;

namespace {

// A stat card's surface: the control background, rounded by 12.
class StatSurface final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The colour is looked up at each paint, so the surface follows the current appearance.
        p.setBrush(ViewTheme::color(this, NamedColor::ControlBackground));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// Makes a new line on each call: the page places two, and one widget can sit in only one place of
// a layout.
QWidget* divider()
{
    return new SeparatorLine;
}

// One card: symbol and label in a top row, the value below in large rounded type, then the sub
// line only when it has text. Each card is its own widget so the page can measure its sizeHint
// before the grid exists.
QWidget* statCard(const StatCard& card)
{
    auto* surface = new StatSurface;
    surface->setObjectName(QStringLiteral("report.statCard"));
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(new SymbolView(card.icon, 12, card.color));
    // Whole, on one line, at its size: the grid gives every card the room
    // of the widest label (see the page).
    auto* label = new TintedLabel(card.label, 11, QFont::Medium, NamedColor::Secondary);
    label->setObjectName(QStringLiteral("report.statLabel"));
    top->addWidget(label, 1);
    column->addLayout(top);
    auto* value = new TintedLabel(card.value, 22, QFont::Bold, NamedColor::Primary, ViewTheme::FontDesign::rounded);
    value->setObjectName(QStringLiteral("report.statValue"));
    column->addWidget(value);
    if (!card.sub.isEmpty()) {
        auto* sub = new TintedLabel(card.sub, 11, QFont::Normal, NamedColor::Secondary);
        sub->setObjectName(QStringLiteral("report.statSub"));
        column->addWidget(sub);
    }
    // When the card is given more height than its texts need, the stretch takes the rest and keeps
    // them at the top.
    column->addStretch(1);
    return surface;
}

} // namespace

ScoreRing::ScoreRing(int score, QWidget* parent) : QWidget(parent), m_score(score)
{
    setObjectName(QStringLiteral("report.scoreRing"));
    setFixedSize(96, 96);
    // Readers hear the score as, for example, "72 / 100", since the ring and its number are
    // painted, with no child to announce them.
    AccessibleElements::setName(this, QString::number(score) + QStringLiteral(" / 100"));
    // paintEvent reads the theme each time it runs, so a repaint is all a switch between light and
    // dark needs.
    ViewTheme::onAppearanceChange(this, [this](bool) { update(); });
}

void ScoreRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    const NamedColor color = scoreColor(m_score);
    // Inset by 5, half the 10-wide pen, so the stroke stays inside the widget: on the 96-pixel
    // square the path is an 86-pixel circle and the stroke covers 0 to 10 from each edge.
    const QRectF ring = QRectF(rect()).adjusted(5, 5, -5, -5);
    // The whole ring first, in the score's colour with 0.15 passed along, as the track the arc is
    // drawn over.
    p.setPen(QPen(ViewTheme::color(color, dark, 0.15), 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    const double fraction = scoreFraction(m_score);
    // No arc at all for a zero fraction.
    if (fraction > 0) {
        // Qt counts arc angles in sixteenths of a degree and a negative span runs clockwise: a
        // fraction of 0.5 gives 0.5 × 360 × 16 = 2880, so the span of −2880 runs from the top
        // round to the bottom.
        p.setPen(QPen(ViewTheme::color(color, dark), 10, Qt::SolidLine, Qt::RoundCap));
        // From the top, clockwise.
        p.drawArc(ring, 90 * 16, -static_cast<int>(std::lround(fraction * 360 * 16)));
    }
    const QFont number = ViewTheme::font(30, QFont::Bold, ViewTheme::FontDesign::rounded);
    const QFont outOf = ViewTheme::font(11, QFont::Medium);
    const QFontMetricsF numberMetrics(number), outOfMetrics(outOf);
    // The number and "/ 100" are stacked as one block and centred vertically: top is half of the
    // height left over after both lines.
    const qreal total = numberMetrics.height() + outOfMetrics.height();
    const qreal top = (height() - total) / 2;
    p.setFont(number);
    p.setPen(ViewTheme::color(color, dark));
    p.drawText(QRectF(0, top, width(), numberMetrics.height()), Qt::AlignCenter, QString::number(m_score));
    p.setFont(outOf);
    p.setPen(ViewTheme::color(NamedColor::Secondary, dark));
    p.drawText(QRectF(0, top + numberMetrics.height(), width(), outOfMetrics.height()), Qt::AlignCenter,
               QStringLiteral("/ 100"));
}

WeeklyReportView::WeeklyReportView(WeeklyReport report, const HistoryKeeping& keeping, QWidget* parent)
    : QScrollArea(parent), m_report(std::move(report))
{
    ensureIncidentSymbols();
    setObjectName(QStringLiteral("weeklyReport"));
    new ScrollAreaFocusRing(this, QStringLiteral("Weekly Health Report"));
    // The page is the one stop of the keyboard: arriving on it says what
    // the report comes to, and the placeholder where it stands in for the
    // figures.
    AccessibleElements::setDescription(this, spokenSummary(m_report, keeping));
    // The same minimum as WeeklyReportLoadingView.
    setMinimumSize(640, 600);
    // The page follows the viewport's width so wrapped labels reflow; the vertical bar, always
    // shown, keeps that width the same whether or not the page overflows, and there is never a
    // horizontal bar.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("report.page"));
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(32, 32, 32, 32);
    stack->setSpacing(28);

    // Header.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("report.header"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(28);
    // The ring is centred vertically against the titles, which take all the row's spare width
    // (stretch 1).
    headerRow->addWidget(new ScoreRing(m_report.healthScore), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(8);
    auto* title = new TintedLabel(WeeklyReportPresenter::title(), 13, QFont::DemiBold, NamedColor::Secondary);
    title->setObjectName(QStringLiteral("report.title"));
    titles->addWidget(title);
    auto* headline = new TintedLabel(m_report.headline, 26, QFont::Bold);
    headline->setObjectName(QStringLiteral("report.headline"));
    // The headline wraps, as it can be longer than the width left beside the ring.
    headline->setWordWrap(true);
    titles->addWidget(headline);
    auto* period = new TintedLabel(periodLine(m_report), 13, QFont::Normal, NamedColor::Secondary);
    period->setObjectName(QStringLiteral("report.period"));
    titles->addWidget(period);
    headerRow->addLayout(titles, 1);
    stack->addWidget(header);

    // Too little history: the header stays, and the placeholder replaces the cards, insights and
    // footer; keeping decides its texts, the same ones spokenSummary was given above.
    if (!m_report.hasSufficientData()) {
        auto* placeholder = new QWidget;
        placeholder->setObjectName(QStringLiteral("report.notEnoughData"));
        auto* column = new QVBoxLayout(placeholder);
        column->setContentsMargins(0, 40, 0, 40);
        column->setSpacing(12);
        column->addWidget(new SymbolView(QStringLiteral("hourglass"), 32, ViewColor(NamedColor::Secondary, 0.6)), 0,
                          Qt::AlignHCenter);
        auto* heading = new TintedLabel(notEnoughDataTitle(keeping), 16, QFont::Bold);
        heading->setObjectName(QStringLiteral("report.notEnoughDataTitle"));
        column->addWidget(heading, 0, Qt::AlignHCenter);
        auto* detail = new TintedLabel(notEnoughDataDetail(keeping), 13, QFont::Normal, NamedColor::Secondary);
        detail->setObjectName(QStringLiteral("report.notEnoughDataDetail"));
        detail->setWordWrap(true);
        detail->setAlignment(Qt::AlignHCenter);
        column->addWidget(detail);
        stack->addWidget(placeholder);
    } else {
        stack->addWidget(divider());
        auto* cards = new QWidget;
        cards->setObjectName(QStringLiteral("report.statCards"));
        // Columns at least 150 wide, and at least as wide as the widest card
        // needs for its label on one line at its own size: fewer columns
        // rather than a cut or shrunken label.
        std::vector<QWidget*> made;
        int minimum = 150;
        // Cards are built before the grid so each one's sizeHint can be measured: with labels
        // needing 120, 170 and 160 pixels, minimum ends at 170; when all are below 150 it stays
        // 150.
        for (const StatCard& card : statCards(m_report)) {
            made.push_back(statCard(card));
            minimum = std::max(minimum, made.back()->sizeHint().width());
        }
        // The grid is made only once minimum is known, as its column width is given at
        // construction.
        auto* grid = new AdaptiveGridLayout(minimum, 14, std::nullopt, cards);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(14);
        for (QWidget* card : made)
            grid->addWidget(card);
        stack->addWidget(cards);
        stack->addWidget(divider());

        auto* insights = new QWidget;
        insights->setObjectName(QStringLiteral("report.insights"));
        auto* list = new QVBoxLayout(insights);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(12);
        list->addWidget(new TintedLabel(QStringLiteral("What we noticed"), 16, QFont::Bold, NamedColor::Secondary));
        // sortedInsights puts the most severe first and keeps the report's order among equals;
        // each row's symbol, colour and spoken name come from severityStyle.
        for (const auto& insight : sortedInsights(m_report)) {
            const SeverityStyle style = severityStyle(insight.severity);
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("report.insight"));
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 4, 0, 4);
            rowLayout->setSpacing(12);
            auto* symbol = new SymbolView(style.symbol, 15, style.color);
            // The same box width in every row lines the texts up under one another whatever the
            // symbol.
            symbol->setBoxWidth(20);
            // Readers hear the severity's name, for example "Critical", rather than the symbol.
            AccessibleElements::setName(symbol, style.name);
            rowLayout->addWidget(symbol, 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(3);
            auto* insightTitle = new TintedLabel(insight.title, 14, QFont::DemiBold);
            insightTitle->setObjectName(QStringLiteral("report.insightTitle"));
            texts->addWidget(insightTitle);
            auto* detail = new TintedLabel(insight.detail, 13, QFont::Normal, NamedColor::Secondary);
            detail->setWordWrap(true);
            texts->addWidget(detail);
            rowLayout->addLayout(texts, 1);
            list->addWidget(row);
        }
        stack->addWidget(insights);

        auto* footerLabel = new TintedLabel(WeeklyReportPresenter::footer(m_report), 11, QFont::Normal,
                                            NamedColor::Secondary);
        footerLabel->setObjectName(QStringLiteral("report.footer"));
        // 8 more above the footer, on top of the stack's spacing of 28.
        footerLabel->setContentsMargins(0, 8, 0, 0);
        footerLabel->setWordWrap(true);
        stack->addWidget(footerLabel);
    }
    // Keeps everything at the top when the viewport is taller than the content.
    stack->addStretch(1);
    setWidget(page);
}

void WeeklyReportView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // The report replaces what the window showed before, which held no
    // keyboard or is going: the page takes it, with its ring, so that the
    // keyboard and readers start on the report, not on the window alone.
    const QWidget* focus = window()->focusWidget();
    // spontaneous() is true for shows sent by the window system, such as restoring a minimised
    // window, which leave focus where it was. Otherwise focus moves here when the window has no
    // focus widget or it lies outside this view; if it is already on the page or one of its
    // children, it stays.
    if (!event->spontaneous() && (!focus || (focus != this && !isAncestorOf(focus))))
        setFocus(Qt::TabFocusReason);
}

WeeklyReportLoadingView::WeeklyReportLoadingView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("weeklyReport.loading"));
    // Equal stretches above and below centre the dots vertically.
    setMinimumSize(640, 600);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new LoaderDots(NamedColor::Secondary), 0, Qt::AlignHCenter);
    column->addStretch(1);
}
