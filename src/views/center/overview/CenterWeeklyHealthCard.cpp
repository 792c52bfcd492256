#include "views/center/overview/CenterWeeklyHealthCard.h"

#include "views/center/CenterLinkButton.h"
#include "views/center/CenterSectionHeader.h"
#include "views/center/overview/CenterCardsPresenter.h"
#include "views/center/overview/CenterScoreRing.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/PageMessage.h"

#include <QVBoxLayout>

namespace {
// The least width of the texts beside the ring.
constexpr int kLeastTextsWidth = 140;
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
    auto* texts = new QVBoxLayout(textsBox);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(6);
    texts->addWidget(m_headline);
    texts->addWidget(m_detail);
    texts->addWidget(m_openReport, 0, Qt::AlignLeft);

    // The texts centred beside the ring, at their own heights; on a card too
    // narrow for both, under it.
    auto* row = new FlowRowLayout(18, 12, m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_ring);
    row->addWidget(textsBox);

    contentLayout()->setSpacing(14);
    contentLayout()->addWidget(m_header);
    contentLayout()->addWidget(m_loading, 0, Qt::AlignLeft);
    contentLayout()->addWidget(m_content);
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
