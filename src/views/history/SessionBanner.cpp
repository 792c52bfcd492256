/*
 * Builds the purple banner shown over a session on view: an icon, a title of up to two lines over
 * a detail line, and a Back to Live button. The button's click is re-emitted as backToLive().
 * setSession fills both texts and tells accessibility that the text changed. announce() raises a
 * show event for readers, but only while the banner is visible.
 */
#include "views/history/SessionBanner.h"

#include "views/history/HistoryPresentation.h"
#include "views/history/HistoryStyle.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "views/kit/StandardAccessibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The text, fill and pressed fill use the purple tint at full, 10% and 20% strength. HexArgb keeps
// the alpha in the style sheet's colour strings.
QString backButtonStyle(bool dark)
{
    const QColor text = ViewTheme::color(NamedColor::Purple, dark);
    const QColor fill = ViewTheme::color(NamedColor::Purple, dark, 0.10);
    const QColor pressed = ViewTheme::color(NamedColor::Purple, dark, 0.20);
    return QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px;"
                          " padding: 4px 10px; }"
                          "QPushButton:pressed { background: %3; }")
        .arg(text.name(QColor::HexArgb), fill.name(QColor::HexArgb), pressed.name(QColor::HexArgb));
}

} // namespace

SessionBanner::SessionBanner(QWidget* parent)
    : HistoryPanel(ViewColor(NamedColor::Purple, 0.06), ViewColor(NamedColor::Purple, 0.15), 10, parent)
{
    setObjectName(QStringLiteral("history.sessionBanner"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(new HistorySymbol(QStringLiteral("chart.xyaxis.line"), NamedColor::Purple, 14));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new ShrinkToFitLabel;
    m_title->setObjectName(QStringLiteral("sessionBanner.title"));
    m_title->setFont(ViewTheme::font(12, QFont::DemiBold));
    m_title->setColor(NamedColor::Primary);
    m_title->setMaximumLines(2);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    texts->addWidget(m_title);
    m_detail = HistoryStyle::label(QString(), ViewTheme::font(10), NamedColor::Secondary);
    m_detail->setObjectName(QStringLiteral("sessionBanner.detail"));
    texts->addWidget(m_detail);
    layout->addLayout(texts, 1);

    m_back = new QPushButton(QStringLiteral("Back to Live"));
    m_back->setObjectName(QStringLiteral("sessionBanner.backButton"));
    m_back->setFont(ViewTheme::font(10, QFont::DemiBold));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFlat(true);
    // The sheet holds fixed colours rather than palette roles, so it is built for the current
    // appearance and built again on each appearance change.
    m_back->setStyleSheet(backButtonStyle(ViewTheme::isDark(this)));
    ViewTheme::onAppearanceChange(this, [this](bool dark) { m_back->setStyleSheet(backButtonStyle(dark)); });
    connect(m_back, &QPushButton::clicked, this, &SessionBanner::backToLive);
    layout->addWidget(m_back);
}

void SessionBanner::setSession(const RecordingSession& session)
{
    // Readers get the name alone, without the marks that set it off.
    m_title->setText(HistoryPresentation::bannerTitle(session));
    m_detail->setText(HistoryPresentation::bannerDetail(session));
    // Its name is its title: readers that keep names learn the new one.
    AccessibleElements::textChanged(this);
}

QString SessionBanner::accessibleText() const
{
    // Read from the label, so the accessible text follows every setSession call without being
    // stored twice.
    return m_title->text();
}

QString SessionBanner::titleText() const
{
    return m_title->text();
}

QString SessionBanner::detailText() const
{
    return m_detail->text();
}

void SessionBanner::announce()
{
    // A hidden banner raises nothing, so choosing a session while the banner is off screen
    // announces nothing from this call.
    if (!isVisible())
        return;
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    StandardAccessibility::notify(shown);
}
