/*
 * Builds the AI insight window's page: a header with tile, title and badges, then a divider, a
 * content area showing one widget for the model's current state, and the quota meter. The view
 * model owns the requests. Each `stateChanged` calls `rebuildContent`, which picks the loading
 * row, identity panel, result, notice or error layout, moves keyboard focus and sets what screen
 * readers hear. Monitor publications refresh the badge texts and the allowance on a later
 * event-loop turn, and quota store changes refresh the diagnose button. The model's first request
 * starts only when the window is first shown.
 */
#include "views/insight/AIInsightWindowView.h"

#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/FocusRing.h"
#include "views/kit/SymbolCatalog.h"
#include "monitoring/SystemMonitor.h"
#include "services/AIQuotaStore.h"
#include "views/insight/InsightWidgets.h"
#include "views/kit/AIQuotaMeterView.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/PageMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The least width of the title and badges beside the tile; on a narrower
// page they go under it.
constexpr int kLeastTitlesWidth = 160;

// What stands in for an answer while it is asked for, and once the month's
// allowance is used.
QString analyzingText()
{
    // Shared by the loading row and the spoken message, so the words shown and the words heard
    // stay identical.
    return QStringLiteral("Analyzing...");
}

QString allowanceUsedText()
{
    // Used both as the notice panel's heading and as the first sentence spoken when the allowance
    // is exhausted.
    return QStringLiteral("Monthly AI allowance used");
}

using InsightWidgets::label;
using InsightWidgets::selectable;

// A flat button drawn by hand: a row of symbol and text, filled or plain.
class InsightButton : public QPushButton {
public:
    // An empty `fill` draws no background, only symbol and text; `symbolFirst` places the symbol
    // before or after the text.
    InsightButton(const QString& text, const QString& symbol, bool symbolFirst, const QFont& font, ViewColor color,
                  std::optional<ViewColor> fill, QMargins padding, double radius, QWidget* parent = nullptr)
        : QPushButton(text, parent)
        , m_symbol(symbol)
        , m_symbolFirst(symbolFirst)
        , m_color(std::move(color))
        , m_fill(std::move(fill))
        , m_padding(padding)
        , m_radius(radius)
    {
        setFont(font);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The symbol is a square as tall as a line of text, plus the gap to the text; with no
        // symbol it takes no width. Example: a 16 px line, padding 4,2,4,2 and 80 px of text give
        // 4+22+80+4 = 110 wide and 2+16+2 = 20 high.
        const int symbol = m_symbol.isEmpty() ? 0 : metrics.height() + kSpacing;
        return QSize(m_padding.left() + symbol + metrics.horizontalAdvance(text()) + m_padding.right(),
                     m_padding.top() + metrics.height() + m_padding.bottom());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A disabled button, such as the diagnose button once the allowance is used, draws
        // everything at half strength.
        if (!isEnabled())
            painter.setOpacity(0.5);
        if (m_fill) {
            painter.setPen(Qt::NoPen);
            // While pressed, the fill is drawn at 0.8 of its strength.
            painter.setBrush(ViewTheme::color(this, *m_fill, isDown() ? 0.8 : 1.0));
            painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
        }
        const QColor color = ViewTheme::color(this, m_color);
        const QFontMetrics metrics(font());
        const QRect inner = rect().marginsRemoved(m_padding);
        const int side = m_symbol.isEmpty() ? 0 : metrics.height();
        const int textWidth = metrics.horizontalAdvance(text());
        int x = inner.left();
        // `drawSymbol` advances the shared cursor `x`, so the same steps serve both symbol
        // positions.
        const auto drawSymbol = [&] {
            SymbolCatalog::paint(painter, m_symbol, QRectF(x, inner.top(), side, side), color);
            x += side + kSpacing;
        };
        if (!m_symbol.isEmpty() && m_symbolFirst)
            drawSymbol();
        painter.setPen(color);
        painter.setFont(font());
        // The text gets exactly its own advance width, centred vertically in the padded area,
        // matching the width `sizeHint` reserved.
        painter.drawText(QRect(x, inner.top(), textWidth, inner.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        x += textWidth + kSpacing;
        if (!m_symbol.isEmpty() && !m_symbolFirst)
            drawSymbol();
        // The painter is ended first, so the focus ring is drawn after the button's content and
        // over it.
        painter.end();
        // The ring of the other controls while the keyboard is here.
        if (hasFocus())
            FocusRing::paintInside(*this, rect());
    }

private:
    // Used by both `sizeHint` and `paintEvent`, so the measured and the painted widths agree.
    static constexpr int kSpacing = 6;
    QString m_symbol;
    bool m_symbolFirst;
    ViewColor m_color;
    std::optional<ViewColor> m_fill;
    QMargins m_padding;
    double m_radius;
};

// A rounded panel filled with a tint, for the notice and error layouts.
class TintedPanel : public QWidget {
public:
    TintedPanel(ViewColor fill, double radius, QWidget* parent = nullptr)
        : QWidget(parent), m_fill(std::move(fill)), m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // No outline, only the rounded fill.
        painter.setBrush(ViewTheme::color(this, m_fill));
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    ViewColor m_fill;
    double m_radius;
};

// A row of items pushed to the leading edge; a wrapped label takes the rest
// of the width, so it wraps at the row's width and not at a guess of its own.
QWidget* row(std::initializer_list<QWidget*> items, int spacing, bool stretch = true)
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        auto* text = qobject_cast<QLabel*>(item);
        // A word-wrapped label gets stretch 1 and cancels the trailing stretch; every other item
        // keeps its size hint. Example: a symbol plus a wrapped label gives stretches 0 and 1 and
        // no trailing stretch, while a badge alone is followed by a stretch that pushes it to the
        // leading edge.
        const bool wraps = text && text->wordWrap();
        layout->addWidget(item, wraps ? 1 : 0, Qt::AlignVCenter);
        stretch = stretch && !wraps;
    }
    if (stretch)
        layout->addStretch();
    return widget;
}

QVBoxLayout* column(QWidget* owner, int spacing, QMargins margins = {})
{
    // The layout is installed on `owner`, which takes ownership of it.
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

ViewColor subjectColor(const SelectedInsight& insight)
{
    return AIInsightPresenter::subjectStyle(insight.type().kind()).color;
}

// The first widget inside `content` that the Tab key stops at.
QWidget* firstKeyboardStop(QWidget* content)
{
    // Walks the focus chain from `content` until it leaves the subtree or wraps back to `content`.
    // `isVisibleTo(content)` lets this work before the page itself is shown, and null comes back
    // when nothing inside takes Tab.
    for (QWidget* widget = content->nextInFocusChain(); widget != content && content->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(content))
            return widget;
    }
    return nullptr;
}

} // namespace

AIInsightWindowView::AIInsightWindowView(SystemMonitor& monitor, const SelectedInsight& insight,
                                         AIInsightViewModel::Dependencies dependencies, QWidget* parent)
    : QWidget(parent), m_model(new AIInsightViewModel(monitor, insight, std::move(dependencies), this))
{
    setObjectName(QStringLiteral("aiInsight"));
    setMinimumSize(600, 500);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("aiInsight.scroll"));
    new ScrollAreaFocusRing(m_scroll, QStringLiteral("AI insight"));
    // A resizable page follows the viewport's width, so wrapped labels and the flow rows wrap at
    // the window's edge.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Horizontal scrolling stays off so content wraps instead. The vertical bar stays on, so the
    // page width does not jump when content grows past the window's height.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(m_scroll);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("aiInsight.page"));
    auto* pageLayout = column(page, 30, QMargins(32, 32, 32, 32));

    // Header: the tile, and beside it (under it on a narrow page) the title
    // and the badges, which wrap onto further lines rather than widen the
    // page past its edge.
    auto* header = new QWidget(page);
    header->setObjectName(QStringLiteral("aiInsight.header"));
    auto* headerLayout = new FlowRowLayout(24, 16, header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_tile = new InsightTile(header);
    m_tile->setObjectName(QStringLiteral("aiInsight.tile"));
    headerLayout->addWidget(m_tile);
    auto* titles = new QWidget(header);
    titles->setObjectName(QStringLiteral("aiInsight.titles"));
    // Expanding, with a least width of `kLeastTitlesWidth`, so the flow layout drops the titles
    // under the tile only when less than that would remain beside it.
    titles->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titles->setMinimumWidth(kLeastTitlesWidth);
    auto* titlesLayout = column(titles, 8);
    // A title that names a long process breaks anywhere.
    auto* title = new TintedLabel(QString(), 28, QFont::Bold, NamedColor::Primary, ViewTheme::FontDesign::standard, titles);
    title->setWrapAnywhere(true);
    m_title = title;
    m_title->setObjectName(QStringLiteral("aiInsight.title"));
    titlesLayout->addWidget(m_title);
    m_badges = new QWidget(titles);
    m_badges->setObjectName(QStringLiteral("aiInsight.badges"));
    m_badgeRow = new FlowRowLayout(16, 8, m_badges);
    m_badgeRow->setContentsMargins(0, 0, 0, 0);
    titlesLayout->addWidget(m_badges);
    headerLayout->addWidget(titles);
    pageLayout->addWidget(header);

    pageLayout->addWidget(new InsightDivider(page));

    auto* content = new QWidget(page);
    content->setObjectName(QStringLiteral("aiInsight.content"));
    m_contentLayout = column(content, 0);
    pageLayout->addWidget(content);

    // Reads the same quota store the model consults for the diagnose button.
    m_meter = new AIQuotaMeterView(AIQuotaMeterView::Style::compact, m_model->quotaStore(), page);
    pageLayout->addWidget(m_meter, 0, Qt::AlignLeft);
    // Keeps the content and meter at the top when the page is shorter than the window.
    pageLayout->addStretch();
    m_scroll->setWidget(page);

    // The header is built once here; the content is rebuilt on every `stateChanged`.
    rebuildHeader();
    rebuildContent();

    connect(m_model, &AIInsightViewModel::stateChanged, this, &AIInsightWindowView::rebuildContent);
    // Live values follow each publication of the monitor, once the
    // publication has ended; a hidden page does nothing.
    connect(&monitor, &ObservableObject::objectWillChange, this, [this] {
        // `m_refreshQueued` merges any number of publications in one event-loop turn into a single
        // refresh.
        if (m_refreshQueued || !isVisible())
            return;
        m_refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshQueued = false;
            refreshBadges();
            refreshAllowance();
        });
    });
    // The identity panel's button follows the allowance too.
    connect(&m_model->quotaStore(), &ObservableObject::objectWillChange, this,
            [this] { QTimer::singleShot(0, this, &AIInsightWindowView::refreshAllowance); });
}

void AIInsightWindowView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Badges skipped while the page was hidden are brought up to date on each show.
    refreshBadges();
    // The first request is sent only once, on the first show; later shows only refresh.
    if (!m_started) {
        m_started = true;
        m_model->start();
    }
}

void AIInsightWindowView::rebuildHeader()
{
    const SelectedInsight& insight = m_model->insight();
    const auto style = AIInsightPresenter::subjectStyle(insight.type().kind());
    m_tile->setSymbol(style.symbol, style.color);
    m_title->setText(AIInsightPresenter::headerTitle(insight));
    refreshBadges();
}

void AIInsightWindowView::refreshBadges()
{
    const SelectedInsight& insight = m_model->insight();
    const QList<AIInsightPresenter::Badge> badges = AIInsightPresenter::headerBadges(insight, m_model->monitor());
    // Direct children only; the manage button is not a `CapsuleBadge`, so it is not counted
    // against the presenter's list.
    const QList<CapsuleBadge*> existing = m_badges->findChildren<CapsuleBadge*>(QString(), Qt::FindDirectChildrenOnly);
    // Texts change on each publication; the set of badges rarely does.
    if (existing.size() == badges.size() && m_manageButton) {
        for (qsizetype i = 0; i < badges.size(); ++i) {
            CapsuleBadge::Spec spec = existing[i]->spec();
            spec.text = badges[i].text;
            spec.color = badges[i].color;
            // The fill is the badge's own colour at 10 % opacity, the same as in a full build.
            spec.fill = ViewColor(badges[i].color).withOpacity(0.1);
            spec.room = badges[i].room;
            existing[i]->setSpec(spec);
            ViewTheme::setPlainToolTip(existing[i], badges[i].text);
        }
        return;
    }
    // A full rebuild deletes every item, the manage button included, which is why the pointer is
    // reset.
    while (QLayoutItem* item = m_badgeRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_manageButton = nullptr;
    for (const auto& badge : badges) {
        CapsuleBadge::Spec spec;
        spec.symbol = badge.symbol;
        spec.text = badge.text;
        spec.color = badge.color;
        spec.fill = ViewColor(badge.color).withOpacity(0.1);
        spec.font = ViewTheme::font(12, QFont::Medium);
        spec.paddingH = 8;
        spec.paddingV = 4;
        spec.spacing = 4;
        spec.cornerRadius = 6;
        // A live figure keeps its room whatever it says, so that the row's
        // lines follow the page's width alone.
        spec.room = badge.room;
        auto* widget = new CapsuleBadge(spec, m_badges);
        widget->setObjectName(QStringLiteral("aiInsight.badge"));
        ViewTheme::setPlainToolTip(widget, badge.text);
        // Cut rather than wider than the page.
        widget->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        m_badgeRow->addWidget(widget);
    }
    const auto style = AIInsightPresenter::subjectStyle(insight.type().kind());
    m_manageButton = new InsightButton(QStringLiteral("Manage Process"), QStringLiteral("gearshape.fill"), false,
                                       ViewTheme::font(12, QFont::DemiBold), style.color, std::nullopt, QMargins(4, 2, 4, 2), 4,
                                       m_badges);
    m_manageButton->setObjectName(QStringLiteral("aiInsight.manageProcess"));
    // Always created last in the row but shown only when the presenter offers "Manage Process".
    m_manageButton->setVisible(AIInsightPresenter::showsManageProcess(insight));
    connect(m_manageButton, &QPushButton::clicked, m_model, &AIInsightViewModel::manageProcess);
    m_badgeRow->addWidget(m_manageButton);
}

void AIInsightWindowView::refreshAllowance()
{
    // Does nothing until an identity panel has set `m_diagnoseButton`.
    if (!m_diagnoseButton)
        return;
    const bool usedUp = m_model->isAllowanceUsedUp();
    // The label carries the remaining count, so a quota change can alter its width;
    // `updateGeometry` lets the layout take the new `sizeHint`.
    m_diagnoseButton->setText(m_model->diagnoseButtonLabel());
    m_diagnoseButton->setEnabled(!usedUp);
    m_diagnoseButton->updateGeometry();
    m_usedUpNote->setVisible(usedUp);
}

void AIInsightWindowView::rebuildContent()
{
    // The keyboard on what is going (the button just pressed), on the page
    // alone or on nothing yet goes on to what comes: the Tab key's first
    // stop in it (Try Again after a failure), else the page. Otherwise it
    // stays where the user took it.
    QPointer<QWidget> old = m_content;
    // Example: pressing Diagnose leaves focus on a button inside the old content, so the keyboard
    // follows; focus the user put on the manage button stays there.
    const QWidget* focus = window()->focusWidget();
    const bool keyboardFollows
        = isVisible() && (!focus || focus == m_scroll || (old && (focus == old || old->isAncestorOf(focus))));
    const AIExplainState& state = m_model->state();
    QWidget* next = nullptr;
    switch (state.kind) {
    case AIExplainState::Kind::idle: break;
    case AIExplainState::Kind::loading: next = loadingRow(); break;
    case AIExplainState::Kind::identity: next = identityPanel(*state.diagnosis); break;
    case AIExplainState::Kind::result: next = resultLayout(*state.diagnosis); break;
    case AIExplainState::Kind::quotaExhausted: next = noticeLayout(state.message); break;
    case AIExplainState::Kind::error: next = errorLayout(state.message); break;
    }
    m_content = next;
    // `idle` produces no widget, so the area is left empty.
    QWidget* stop = nullptr;
    if (next) {
        // The new widget is added before the old one is removed, so the area never holds neither.
        m_contentLayout->addWidget(next);
        // Shown at once, so that the keyboard can move there before what
        // held it goes.
        if (isVisible())
            next->show();
        stop = firstKeyboardStop(next);
    }
    // The landing is the new content's first Tab stop, else the scroll area; it stays null when
    // the keyboard does not follow.
    QWidget* landing = keyboardFollows ? (stop ? stop : m_scroll) : nullptr;
    if (landing)
        landing->setFocus(Qt::OtherFocusReason);
    if (old) {
        // `deleteLater` rather than `delete`: the old content may hold the button whose `clicked`
        // signal is still being handled. Hiding it at once keeps it off screen until then.
        m_contentLayout->removeWidget(old);
        old->deleteLater();
        old->hide();
    }
    // What shows in place of an answer (the wait, the allowance used up, a
    // failure) is read with the page's first stop. Where the keyboard moves
    // on to it, readers hear it there: Analyzing... itself, Try Again with
    // its reason, the page with the notice; elsewhere it is said as it
    // appears.
    const QString message = spokenMessage();
    AccessibleElements::setDescription(m_scroll, message);
    // Announced only when focus did not move to something new. Example: an error after Diagnose
    // puts focus on Try Again, whose description already carries the reason, so nothing is
    // announced; an error while focus sits elsewhere is announced.
    if (!message.isEmpty() && isVisible() && !(landing && landing != focus))
        AccessibleAnnouncement::announce(this, message);
}

QString AIInsightWindowView::spokenMessage() const
{
    const AIExplainState& state = m_model->state();
    // Only the waiting, exhausted and error states have something to say; the others return an
    // empty string, which clears the scroll area's description.
    switch (state.kind) {
    case AIExplainState::Kind::loading: return PageMessage::sentences({ analyzingText() });
    case AIExplainState::Kind::quotaExhausted:
        return PageMessage::sentences({ allowanceUsedText(), state.message });
    case AIExplainState::Kind::error: return AIInsightPresenter::errorAnnouncement(state.message);
    case AIExplainState::Kind::idle:
    case AIExplainState::Kind::identity:
    case AIExplainState::Kind::result: break;
    }
    return {};
}

QWidget* AIInsightWindowView::loadingRow()
{
    const ViewColor color = subjectColor(m_model->insight());
    auto* analyzing = label(analyzingText(), ViewTheme::font(14, QFont::Medium), color);
    // Holds the keyboard while the request runs: the button that started it
    // is gone.
    analyzing->setFocusPolicy(Qt::TabFocus);
    // The dots and label share the subject's colour, and the `FocusRing` marks the row while the
    // label holds focus.
    auto* widget = row({ new LoaderDots(color), analyzing }, 12);
    new FocusRing(widget);
    widget->layout()->setContentsMargins(0, 20, 0, 20);
    widget->setObjectName(QStringLiteral("aiInsight.loading"));
    return widget;
}

QWidget* AIInsightWindowView::identityPanel(const AIDiagnosis& diagnosis)
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("aiInsight.identity"));
    auto* layout = column(panel, 18);

    // What the process is.
    auto* description = new QWidget(panel);
    auto* descriptionLayout = column(description, 10);
    QFont heading = ViewTheme::font(10, QFont::Bold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    auto* headingRow = row({ new InsightSymbolView(QStringLiteral("info.circle.fill"), 12, NamedColor::Secondary),
                             label(QStringLiteral("WHAT THIS IS"), heading, NamedColor::Secondary) },
                           6);
    // The "Free" pill appears only when the description cost no allowance.
    if (diagnosis.wasFree()) {
        CapsuleBadge::Spec spec;
        spec.text = QStringLiteral("Free");
        spec.color = NamedColor::Green;
        spec.fill = ViewColor(NamedColor::Green).withOpacity(0.12);
        spec.font = ViewTheme::font(10, QFont::DemiBold);
        spec.paddingH = 7;
        spec.paddingV = 2;
        spec.cornerRadius = 4;
        auto* free = new CapsuleBadge(spec);
        free->setObjectName(QStringLiteral("aiInsight.freePill"));
        headingRow->layout()->addWidget(free);
    }
    descriptionLayout->addWidget(headingRow);
    auto* summary = selectable(
        label(diagnosis.summary, ViewTheme::font(15, QFont::Medium), NamedColor::Primary, description, true));
    summary->setObjectName(QStringLiteral("aiInsight.identitySummary"));
    descriptionLayout->addWidget(summary);
    auto* detailed = new MarkdownBlocksView(diagnosis.detailed, NamedColor::Primary, description);
    detailed->setObjectName(QStringLiteral("aiInsight.identityText"));
    descriptionLayout->addWidget(detailed);
    layout->addWidget(description);

    layout->addWidget(new InsightDivider(panel));

    // The live diagnosis.
    auto* diagnose = new QWidget(panel);
    auto* diagnoseLayout = column(diagnose, 10);
    diagnoseLayout->addWidget(label(QStringLiteral("Why is it behaving this way right now?"),
                                    ViewTheme::font(14, QFont::DemiBold), NamedColor::Primary, diagnose, true));
    diagnoseLayout->addWidget(label(AIInsightPresenter::liveDiagnosisNote(), ViewTheme::font(12), NamedColor::Secondary,
                                    diagnose, true));
    // White on the subject's colour; the label comes from the model, so it shows the remaining
    // count once a limit is known.
    auto* button = new InsightButton(m_model->diagnoseButtonLabel(), QStringLiteral("sparkles"), true,
                                     ViewTheme::font(13, QFont::DemiBold), NamedColor::White,
                                     subjectColor(m_model->insight()), QMargins(16, 9, 16, 9), 8, diagnose);
    button->setObjectName(QStringLiteral("aiInsight.diagnoseButton"));
    connect(button, &QPushButton::clicked, m_model, &AIInsightViewModel::diagnose);
    diagnoseLayout->addWidget(button, 0, Qt::AlignLeft);
    auto* note = label(QStringLiteral("No explanations left this month."), ViewTheme::font(11), NamedColor::Secondary,
                       diagnose);
    note->setObjectName(QStringLiteral("aiInsight.usedUpNote"));
    diagnoseLayout->addWidget(note);
    layout->addWidget(diagnose);
    // Stored before `refreshAllowance` so that the call sets this panel's button and note; the
    // note's visibility is left entirely to it.
    m_diagnoseButton = button;
    m_usedUpNote = note;
    refreshAllowance();
    return panel;
}

QWidget* AIInsightWindowView::resultLayout(const AIDiagnosis& diagnosis)
{
    const ViewColor tint = subjectColor(m_model->insight());
    auto* result = new QWidget;
    result->setObjectName(QStringLiteral("aiInsight.result"));
    auto* layout = column(result, 20);

    const auto severity = AIInsightPresenter::severityStyle(diagnosis.severity);
    CapsuleBadge::Spec spec;
    spec.symbol = severity.symbol;
    spec.text = severity.label;
    spec.color = severity.color;
    spec.fill = ViewColor(severity.color).withOpacity(0.15);
    spec.font = ViewTheme::font(11, QFont::Bold);
    spec.symbolPoints = 11;
    spec.paddingH = 8;
    spec.paddingV = 4;
    spec.spacing = 4;
    spec.cornerRadius = 4;
    auto* badge = new CapsuleBadge(spec);
    badge->setObjectName(QStringLiteral("aiInsight.severity"));
    // Placed in a row with a trailing stretch, so the badge keeps its own width at the leading
    // edge.
    layout->addWidget(row({ badge }, 0));

    auto* paragraphs = new MarkdownBlocksView(diagnosis.detailed, NamedColor::Primary, result);
    paragraphs->setObjectName(QStringLiteral("aiInsight.paragraphs"));
    layout->addWidget(paragraphs);

    // The actions section appears only when the diagnosis has at least one action.
    if (diagnosis.actions && !diagnosis.actions->empty()) {
        auto* actions = new QWidget(result);
        actions->setObjectName(QStringLiteral("aiInsight.actions"));
        auto* actionsLayout = column(actions, 12);
        auto* heading = label(QStringLiteral("Recommended Actions"), ViewTheme::font(16, QFont::Bold),
                              NamedColor::Secondary, actions);
        heading->setContentsMargins(0, 10, 0, 0);
        actionsLayout->addWidget(heading);
        for (const AIDiagnosisAction& action : *diagnosis.actions) {
            auto* item = new QWidget(actions);
            auto* itemLayout = column(item, 4, QMargins(0, 6, 0, 6));
            itemLayout->addWidget(row({ new InsightSymbolView(QStringLiteral("chevron.right.circle.fill"), 14, tint),
                                        selectable(label(action.label, ViewTheme::font(14, QFont::DemiBold),
                                                         NamedColor::Primary, nullptr, true)) },
                                      8));
            auto* rationale
                = selectable(label(action.rationale, ViewTheme::font(13), NamedColor::Secondary, item, true));
            // Indented to sit under the action's label rather than under its symbol.
            rationale->setContentsMargins(24, 0, 0, 0);
            itemLayout->addWidget(rationale);
            actionsLayout->addWidget(item);
        }
        layout->addWidget(actions);
    }
    return result;
}

QWidget* AIInsightWindowView::noticeLayout(const QString& message)
{
    // Neutral tint for a used allowance; the error layout uses orange instead.
    auto* panel = new TintedPanel(ViewColor(NamedColor::Secondary).withOpacity(0.08), 10);
    panel->setObjectName(QStringLiteral("aiInsight.quotaExhausted"));
    auto* layout = column(panel, 8, QMargins(16, 16, 16, 16));
    layout->addWidget(row({ new InsightSymbolView(QStringLiteral("hourglass"), 14, NamedColor::Secondary),
                            label(allowanceUsedText(), ViewTheme::font(14, QFont::Bold),
                                  NamedColor::Primary) },
                          6));
    auto* text = selectable(label(message, ViewTheme::font(14), NamedColor::Secondary, panel, true));
    text->setObjectName(QStringLiteral("aiInsight.message"));
    layout->addWidget(text);
    return panel;
}

QWidget* AIInsightWindowView::errorLayout(const QString& message)
{
    auto* panel = new TintedPanel(ViewColor(NamedColor::Orange).withOpacity(0.1), 8);
    panel->setObjectName(QStringLiteral("aiInsight.error"));
    auto* layout = column(panel, 8, QMargins(16, 16, 16, 16));
    layout->addWidget(row({ new InsightSymbolView(QStringLiteral("exclamationmark.triangle.fill"), 14, NamedColor::Orange),
                            label(QStringLiteral("Analysis Unavailable"), ViewTheme::font(14, QFont::Bold),
                                  NamedColor::Primary) },
                          6));
    auto* text = selectable(label(message, ViewTheme::font(14), NamedColor::Secondary, panel, true));
    text->setObjectName(QStringLiteral("aiInsight.message"));
    layout->addWidget(text);
    // A standard push button, so it takes Tab focus and becomes the keyboard's landing after a
    // failure.
    auto* tryAgain = new QPushButton(QStringLiteral("Try Again"), panel);
    tryAgain->setObjectName(QStringLiteral("aiInsight.tryAgain"));
    // Readers arriving at the button hear why it is there.
    AccessibleElements::setDescription(tryAgain, AIInsightPresenter::errorAnnouncement(message));
    connect(tryAgain, &QPushButton::clicked, m_model, &AIInsightViewModel::tryAgain);
    auto* buttonRow = row({ tryAgain }, 0);
    // Room for the ring around the button, which holds the keyboard.
    buttonRow->layout()->setContentsMargins(FocusRing::kMargin, 4, FocusRing::kMargin, FocusRing::kMargin);
    new FocusRing(buttonRow);
    layout->addWidget(buttonRow);
    return panel;
}
