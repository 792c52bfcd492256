/*
 * Builds one process's insight page from a ProcessInsightViewModel and the presenter. A stacked
 * layout switches between an empty widget and a scrolled page holding the header, the AI card and
 * the System Information grid. refresh reads the model's process and updates the header, badges
 * and grid in place, while rebuildCard swaps the card's content whenever the model's state
 * changes. updateReading passes what the card shows to a PageMessage for readers. Monitor changes
 * are merged into one queued refresh while the page is visible, and each show refreshes the page
 * and calls the model's start.
 */
#include "views/processes/ExtendedInsightView.h"

#include "common/ProcessNameText.h"
#include "monitoring/SystemMonitor.h"
#include "views/insight/InsightWidgets.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/AdaptiveGridLayout.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/FocusRing.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/PageMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using InsightWidgets::label;

// The least width of the name and badges beside the tile; on a narrower page
// they go under it.
constexpr int kLeastNamesWidth = 160;

// The AI card's surface: control background, a faint outline, radius 16.
class InsightCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Half-pixel inset puts the one-pixel antialiased outline on whole pixels inside the widget
    // instead of clipping it at the edges.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(ViewTheme::color(this, NamedColor::ControlBackground));
        painter.setPen(QPen(ViewTheme::color(this, NamedColor::Primary, 0.05), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// Installs a vertical layout on owner with the given spacing; margins default to none.
QVBoxLayout* column(QWidget* owner, int spacing, QMargins margins = {})
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* rowLayout(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Turns a presenter badge into a capsule spec: text and symbol in the badge colour over a fill of
// that colour at one tenth opacity, so it tints correctly in either appearance. The badge's room
// is carried over as is.
CapsuleBadge::Spec badgeSpec(const ProcessInsightPresenter::Badge& badge)
{
    CapsuleBadge::Spec spec;
    spec.symbol = badge.symbol;
    spec.text = badge.text;
    spec.color = badge.color;
    spec.fill = ViewColor(badge.color).withOpacity(0.1);
    spec.font = ViewTheme::font(13, QFont::DemiBold);
    spec.paddingH = 10;
    spec.paddingV = 6;
    spec.spacing = 6;
    spec.cornerRadius = 8;
    spec.room = badge.room;
    return spec;
}

} // namespace

ExtendedInsightView::ExtendedInsightView(SystemMonitor& monitor, std::int64_t processID, const SelectedInsight& insight,
                                         ProcessInsightViewModel::Dependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , m_model(new ProcessInsightViewModel(monitor, processID, insight, std::move(dependencies), this))
    , m_facts(&ProcessInsightPresenter::currentMachineFacts)
{
    setObjectName(QStringLiteral("processInsight"));
    // Index 0 is the empty widget and index 1 the scroll area; refresh and updateReading rely on
    // that order.
    m_stack = new QStackedLayout(this);
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("processInsight.empty"));
    m_stack->addWidget(empty);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("processInsight.scroll"));
    new ScrollAreaFocusRing(m_scroll, QStringLiteral("Process details"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal scrolling the page must fit the viewport's width and wraps instead. The
    // vertical bar stays on so the width left to the page does not change as content grows past
    // the height.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_stack->addWidget(m_scroll);

    // The page is created without a parent; setWidget at the end of the constructor takes it.
    auto* page = new QWidget;
    auto* pageLayout = column(page, 30, QMargins(40, 40, 40, 40));

    // Header: the tile, and beside it (under it on a narrow page) the name
    // and the badges, which wrap onto further lines rather than widen the
    // page past its edge.
    auto* header = new QWidget(page);
    header->setObjectName(QStringLiteral("processInsight.header"));
    auto* headerLayout = new FlowRowLayout(24, 16, header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_tile = new InsightTile(header);
    m_tile->setObjectName(QStringLiteral("processInsight.tile"));
    headerLayout->addWidget(m_tile);
    auto* names = new QWidget(header);
    names->setObjectName(QStringLiteral("processInsight.names"));
    // Expanding with a least width: the names fill the room beside the tile, and where less than
    // kLeastNamesWidth remains, the flow row moves them under it.
    names->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    names->setMinimumWidth(kLeastNamesWidth);
    auto* namesLayout = column(names, 8);
    // A name wider than the page breaks anywhere, as a long process name has
    // no spaces to break at.
    auto* name = new TintedLabel(QString(), 28, QFont::Bold, NamedColor::Primary, ViewTheme::FontDesign::standard, names);
    name->setWrapAnywhere(true);
    m_name = name;
    m_name->setObjectName(QStringLiteral("processInsight.name"));
    namesLayout->addWidget(m_name);
    m_badges = new QWidget(names);
    m_badges->setObjectName(QStringLiteral("processInsight.badges"));
    // refreshBadges adds new badges to this row.
    m_badgeRow = new FlowRowLayout(16, 8, m_badges);
    m_badgeRow->setContentsMargins(0, 0, 0, 0);
    namesLayout->addWidget(m_badges);
    headerLayout->addWidget(names);
    pageLayout->addWidget(header);

    pageLayout->addWidget(new InsightDivider(page));

    // The AI section.
    auto* section = new QWidget(page);
    auto* sectionLayout = column(section, 20);
    auto* aiHeader = new QWidget(section);
    auto* aiHeaderLayout = rowLayout(aiHeader, 8);
    aiHeaderLayout->addWidget(new InsightSymbolView(QStringLiteral("sparkles"), 16, NamedColor::Purple, aiHeader));
    aiHeaderLayout->addWidget(
        label(QStringLiteral("AI Insight"), ViewTheme::font(16, QFont::Bold), NamedColor::Primary, aiHeader, true), 1);
    sectionLayout->addWidget(aiHeader);

    auto* card = new InsightCard(section);
    card->setObjectName(QStringLiteral("processInsight.card"));
    // This layout only ever holds m_cardContent, which rebuildCard swaps out.
    m_cardLayout = column(card, 0);
    sectionLayout->addWidget(card);

    auto* info = new QWidget(section);
    info->setObjectName(QStringLiteral("processInsight.systemInformation"));
    auto* infoLayout = column(info, 16, QMargins(0, 16, 0, 0));
    infoLayout->addWidget(
        label(QStringLiteral("System Information"), ViewTheme::font(16, QFont::Bold), NamedColor::Primary, info, true));
    m_grid = new QWidget(info);
    m_grid->setObjectName(QStringLiteral("processInsight.grid"));
    m_gridLayout = new AdaptiveGridLayout(140, 16, 200, m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setVerticalSpacing(16);
    m_gridLayout->setCellAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    infoLayout->addWidget(m_grid);
    sectionLayout->addWidget(info);
    pageLayout->addWidget(section);
    // The stretch keeps the sections at the top when the page is shorter than the viewport.
    pageLayout->addStretch();
    m_scroll->setWidget(page);

    // What the AI Insight card shows in place of an explanation is read with
    // the page's stop and told as it comes.
    m_reading = new PageMessage(this, m_scroll);
    // m_reading already exists here, so the updateReading calls made by these first builds are not
    // skipped by its null check.
    rebuildCard();
    refresh();
    connect(m_model, &ProcessInsightViewModel::stateChanged, this, &ExtendedInsightView::rebuildCard);
    connect(m_model, &ProcessInsightViewModel::metadataChanged, this, &ExtendedInsightView::refresh);
    // The refresh is deferred with a zero timer so it runs after the monitor's change.
    // m_refreshQueued merges a burst of signals into one refresh, and a hidden page skips it
    // because showEvent refreshes anyway.
    connect(&monitor, &ObservableObject::objectWillChange, this, [this] {
        if (m_refreshQueued || !isVisible())
            return;
        m_refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshQueued = false;
            refresh();
        });
    });
}

void ExtendedInsightView::setMachineFacts(std::function<ProcessInsightPresenter::MachineFacts()> facts)
{
    m_facts = std::move(facts);
    // Clearing the cached cells makes the next refreshGrid rebuild the grid even if the new facts
    // produce the same cells.
    m_cells.clear();
    refresh();
}

void ExtendedInsightView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Changes made while hidden were skipped, so the page is read again before the model is
    // started.
    refresh();
    m_model->start();
}

void ExtendedInsightView::refresh()
{
    const std::optional<ProcessDetail> process = m_model->process();
    // Without a process the empty widget shows and the header keeps its last values. updateReading
    // runs before the early return so that readers are told nothing for an unlisted process.
    m_stack->setCurrentIndex(process ? 1 : 0);
    updateReading();
    if (!process)
        return;
    m_tile->setText(ProcessInsightPresenter::initials(process->name), ProcessInsightPresenter::tileColor(*process));
    m_name->setText(ProcessNameText::oneLine(process->name));
    refreshBadges(*process);
    refreshGrid();
}

void ExtendedInsightView::refreshBadges(const ProcessDetail& process)
{
    // Each badge keeps its room whatever it says, and an unshown one keeps
    // its room too: the row's lines, and so all below it, follow the page's
    // width alone.
    const auto badges = ProcessInsightPresenter::badges(process, m_model->owner(), m_model->uptime());
    // Badges are reused by position: extras are deleted from the end and missing ones appended. A
    // refresh with the same count only updates specs, visibility and tips.
    QList<CapsuleBadge*> existing = m_badges->findChildren<CapsuleBadge*>(QString(), Qt::FindDirectChildrenOnly);
    while (existing.size() > badges.size())
        delete existing.takeLast();
    for (qsizetype i = 0; i < badges.size(); ++i) {
        if (i < existing.size()) {
            existing[i]->setSpec(badgeSpec(badges[i]));
        } else {
            auto* badge = new CapsuleBadge(badgeSpec(badges[i]), m_badges);
            badge->setObjectName(QStringLiteral("processInsight.badge"));
            // An owner's name longer than the page is wide is cut; an
            // unshown badge keeps its room.
            QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            // Maximum lets a badge shrink below its hint but never grow; keeping its size when
            // hidden leaves the row's line breaks unchanged when a badge is hidden.
            policy.setRetainSizeWhenHidden(true);
            badge->setSizePolicy(policy);
            m_badgeRow->addWidget(badge);
            existing.append(badge);
        }
        existing[i]->setVisible(badges[i].shown);
        // The tip is HTML-escaped so that outside text cannot be read as markup.
        existing[i]->setToolTip(badges[i].tooltip.toHtmlEscaped());
    }
}

void ExtendedInsightView::refreshGrid()
{
    const auto cells = ProcessInsightPresenter::systemInformation(m_model->monitor(), m_facts());
    // Unchanged cells leave the grid's widgets in place, so a monitor update that alters nothing
    // here rebuilds nothing.
    if (cells == m_cells)
        return;
    m_cells = cells;
    // takeAt hands each item back to the caller, and the item's widget is still a child of m_grid,
    // so both are deleted here; m_cells was already replaced, so the rebuild matches it.
    while (QLayoutItem* item = m_gridLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& cell : cells) {
        auto* widget = new QWidget(m_grid);
        widget->setObjectName(QStringLiteral("processInsight.cell"));
        // The cell's accessible name is its title, separate from the two labels inside it.
        AccessibleElements::setName(widget, cell.title);
        auto* layout = rowLayout(widget, 8);
        layout->addWidget(new InsightSymbolView(cell.symbol, 16, NamedColor::Purple, widget), 0, Qt::AlignVCenter);
        auto* texts = new QWidget(widget);
        auto* textsLayout = column(texts, 2);
        textsLayout->addWidget(label(cell.title, ViewTheme::font(11, QFont::Medium), NamedColor::Secondary, texts, true));
        // A value wider than its column continues on the next line rather
        // than being cut.
        auto* value = label(cell.value, ViewTheme::font(13, QFont::DemiBold), NamedColor::Primary, texts, true);
        value->setObjectName(QStringLiteral("processInsight.cellValue"));
        textsLayout->addWidget(value);
        layout->addWidget(texts, 1);
        m_gridLayout->addWidget(widget);
    }
}

void ExtendedInsightView::rebuildCard()
{
    // Retry's click reaches the model, so this can run while that button is still handling the
    // click. The old content is taken out of the layout and hidden at once but deleted later, and
    // the QPointer reads null once it is gone.
    if (m_cardContent) {
        m_cardLayout->removeWidget(m_cardContent);
        m_cardContent->hide();
        m_cardContent->deleteLater();
    }
    const auto& state = m_model->state();
    auto* content = new QWidget;
    switch (state.kind) {
    // Idle and loading show the same dots and text.
    case ProcessInsightViewModel::State::Kind::idle:
    case ProcessInsightViewModel::State::Kind::loading: {
        content->setObjectName(QStringLiteral("processInsight.loading"));
        auto* layout = rowLayout(content, 12);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(new LoaderDots(NamedColor::Purple, content));
        layout->addWidget(label(analyzingText(),
                                ViewTheme::font(14, QFont::Medium, ViewTheme::FontDesign::rounded), NamedColor::Purple,
                                content, true),
                          1);
        break;
    }
    case ProcessInsightViewModel::State::Kind::result: {
        content->setObjectName(QStringLiteral("processInsight.result"));
        auto* layout = column(content, 0, QMargins(24, 24, 24, 24));
        layout->addWidget(new MarkdownBlocksView(state.text, NamedColor::Primary, content));
        break;
    }
    case ProcessInsightViewModel::State::Kind::error: {
        content->setObjectName(QStringLiteral("processInsight.error"));
        auto* layout = column(content, 8, QMargins(24, 24, 24, 24));
        layout->addWidget(label(fetchFailedText(), ViewTheme::font(14, QFont::Medium),
                                NamedColor::Primary, content, true));
        auto* message = label(state.text, ViewTheme::font(12), NamedColor::Secondary, content, true);
        message->setObjectName(QStringLiteral("processInsight.message"));
        layout->addWidget(message);
        auto* retry = new QPushButton(QStringLiteral("Retry"), content);
        retry->setObjectName(QStringLiteral("processInsight.retry"));
        retry->setFlat(true);
        retry->setCursor(Qt::PointingHandCursor);
        InsightWidgets::setButtonColor(retry, NamedColor::Purple);
        // Retry goes straight to the model; the resulting stateChanged rebuilds this card.
        connect(retry, &QPushButton::clicked, m_model, &ProcessInsightViewModel::retry);
        layout->addWidget(retry, 0, Qt::AlignLeft);
        break;
    }
    }
    m_cardContent = content;
    // Adding the content to the card's layout makes the card its parent.
    m_cardLayout->addWidget(content);
    // Readers are updated after each swap so that they hear the card's new state.
    updateReading();
}

void ExtendedInsightView::updateReading()
{
    // Skipped while m_reading is unset.
    if (!m_reading)
        return;
    // A process no longer listed: the page is empty and says nothing.
    const auto& state = m_model->state();
    QStringList texts;
    // Texts are given only while the scroll page shows a listed process. A result gives an empty
    // list, since the explanation itself is on the page.
    if (m_stack->currentIndex() == 1) {
        switch (state.kind) {
        case ProcessInsightViewModel::State::Kind::idle:
        case ProcessInsightViewModel::State::Kind::loading: texts = { analyzingText() }; break;
        case ProcessInsightViewModel::State::Kind::error: texts = { fetchFailedText(), state.text }; break;
        case ProcessInsightViewModel::State::Kind::result: break;
        }
    }
    m_reading->setTexts(texts);
}
