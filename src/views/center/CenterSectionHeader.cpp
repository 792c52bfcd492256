/*
 * Builds a title-over-subtitle heading from two tinted labels stacked in a tight vertical layout.
 * The getters and setters pass straight through to the labels' text.
 */
#include "views/center/CenterSectionHeader.h"

#include "views/incidents/TintedLabel.h"

#include <QVBoxLayout>

CenterSectionHeader::CenterSectionHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_title(new TintedLabel(title, 15, QFont::DemiBold, NamedColor::Primary))
    , m_subtitle(new TintedLabel(subtitle, 10, QFont::Normal, NamedColor::Secondary))
{
    // Fixed object names let the two labels be found with findChild.
    m_title->setObjectName(QStringLiteral("centerSectionHeader.title"));
    m_subtitle->setObjectName(QStringLiteral("centerSectionHeader.subtitle"));
    // On a narrow pane both wrap rather than widen the page past it.
    m_title->setWordWrap(true);
    m_subtitle->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    // With no margins, the header lines up with whatever frames it, and only the 2-point gap
    // separates the two lines.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
}

QString CenterSectionHeader::title() const
{
    return m_title->text();
}

void CenterSectionHeader::setTitle(const QString& title)
{
    m_title->setText(title);
}

QString CenterSectionHeader::subtitle() const
{
    return m_subtitle->text();
}

void CenterSectionHeader::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
}
