#include "views/center/overview/CenterWeeklyHealthCard.h"

#include "views/center/CenterLinkButton.h"
#include "views/center/CenterSectionHeader.h"
#include "views/center/overview/CenterCardsPresenter.h"
#include "views/center/overview/CenterScoreRing.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/PageMessage.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The least width of the texts beside the ring.
constexpr int kLeastTextsWidth = 140;
// Between the headline, the detail and the link.
constexpr int kTextsSpacing = 6;

// The room of the texts beside the ring, whatever a report brings: as high
// at a width as the tallest headline over the taller detail and the link.
// It stands hidden behind the texts, taking its room all the same, so that
// it draws nothing and readers never meet it.
class TextsRoom final : public QWidget {
public:
    TextsRoom(const TintedLabel& headline, const TintedLabel& detail, const QWidget& link, QWidget* parent = nullptr)
        : QWidget(parent), m_link(link)
    {
        const auto measures = [this](const QStringList& texts, const TintedLabel& like) {
            QList<TintedLabel*> labels;
            for (const QString& text : texts) {
                auto* label = new TintedLabel(text, like.font().pointSizeF(), QFont::Normal, like.color(),
                                              ViewTheme::FontDesign::standard, this);
                label->setFont(like.font());
                label->setWordWrap(like.wordWrap());
                labels << label;
            }
            return labels;
        };
        m_headlines = measures(CenterCardsPresenter::possibleHealthHeadlines(), headline);
        m_details = measures(CenterCardsPresenter::possibleHealthDetails(), detail);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        policy.setRetainSizeWhenHidden(true);
        setSizePolicy(policy);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const auto tallest = [width](const QList<TintedLabel*>& labels) {
            int height = 0;
            for (const TintedLabel* label : labels)
                height = std::max(height, label->heightForWidth(width));
            return height;
        };
        return tallest(m_headlines) + kTextsSpacing + tallest(m_details) + kTextsSpacing + m_link.sizeHint().height();
    }
    QSize sizeHint() const override { return { kLeastTextsWidth, heightForWidth(kLeastTextsWidth) }; }
    QSize minimumSizeHint() const override { return { 0, 0 }; }

private:
    const QWidget& m_link;
    QList<TintedLabel*> m_headlines;
    QList<TintedLabel*> m_details;
};
} // namespace

CenterWeeklyHealthCard::CenterWeeklyHealthCard(QWidget* parent)
    : CenterPanel(parent)
    , m_header(new CenterSectionHeader(QStringLiteral("Weekly Health"),
                                       CenterCardsPresenter::healthSubtitle(std::nullopt)))
    , m_loading(new LoaderDots(NamedColor::Secondary))
    , m_content(new QWidget)
    , m_ring(new CenterScoreRing)
    , m_headline(new TintedLabel({}, 15, QFont::DemiBold, NamedColor::Primary))
    , m_detail(new TintedLabel({}, 11, QFont::Normal, NamedColor::Secondary))
    , m_openReport(new CenterLinkButton(QStringLiteral("Open full report")))
    , m_reading(new PageMessage(this, m_openReport))
{
    setObjectName(QStringLiteral("centerHealth"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_header->setObjectName(QStringLiteral("centerHealth.header"));
    m_loading->setObjectName(QStringLiteral("centerHealth.loading"));
    m_content->setObjectName(QStringLiteral("centerHealth.content"));
    m_headline->setObjectName(QStringLiteral("centerHealth.headline"));
    m_detail->setObjectName(QStringLiteral("centerHealth.detail"));
    m_openReport->setObjectName(QStringLiteral("centerHealth.openReport"));
    m_headline->setWordWrap(true);
    m_detail->setWordWrap(true);

    auto* textsBox = new QWidget;
    textsBox->setObjectName(QStringLiteral("centerHealth.texts"));
    textsBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    textsBox->setMinimumWidth(kLeastTextsWidth);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(kTextsSpacing);
    // The texts in the middle of the room that the longest of them take.
    texts->addStretch(1);
    texts->addWidget(m_headline);
    texts->addWidget(m_detail);
    texts->addWidget(m_openReport, 0, Qt::AlignLeft);
    texts->addStretch(1);
    auto* room = new QGridLayout(textsBox);
    room->setContentsMargins(0, 0, 0, 0);
    room->addWidget(new TextsRoom(*m_headline, *m_detail, *m_openReport), 0, 0);
    room->addLayout(texts, 0, 0);

    // The texts centred beside the ring; on a card too narrow for both,
    // under it.
    auto* row = new FlowRowLayout(18, 12, m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_ring);
    row->addWidget(textsBox);
    // Until the report comes, the loading dots stand in the room its
    // content will take, hidden: nothing under the card moves as it comes.
    QSizePolicy contentPolicy = m_content->sizePolicy();
    contentPolicy.setRetainSizeWhenHidden(true);
    m_content->setSizePolicy(contentPolicy);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("centerHealth.body"));
    auto* bodyLayout = new QGridLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_content, 0, 0);
    bodyLayout->addWidget(m_loading, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

    contentLayout()->setSpacing(14);
    contentLayout()->addWidget(m_header);
    contentLayout()->addWidget(body);
    contentLayout()->addStretch(1);
    m_content->hide();
    // Until the week's report comes, the card's message is not known: the
    // cards after it wait for it, so that readers hear them in their order.
    m_reading->setLoading(true);

    connect(m_openReport, &QAbstractButton::clicked, this, &CenterWeeklyHealthCard::openFullReportRequested);
}

void CenterWeeklyHealthCard::setReport(const std::optional<WeeklyReport>& report, const HistoryKeeping& keeping)
{
    m_report = report;
    m_header->setSubtitle(CenterCardsPresenter::healthSubtitle(report, keeping));
    m_loading->setVisible(!report);
    m_content->setVisible(report.has_value());
    m_reading->setLoading(!report);
    if (!report) {
        m_reading->setTexts({});
        return;
    }
    m_ring->setScore(report->healthScore);
    m_headline->setText(report->headline);
    m_detail->setText(CenterCardsPresenter::healthDetail(*report, keeping));
    // The score of too short a history is no score yet: what the card says
    // in its place goes with the link.
    if (report->hasSufficientData())
        m_reading->setTexts({});
    else
        m_reading->setTexts({ m_header->subtitle(), m_detail->text() });
}
