#include "views/history/HistorySectionHeader.h"

#include "views/history/HistoryPanel.h"
#include "views/history/HistoryStyle.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/LineFirstLabel.h"
#include "views/kit/StandardAccessibility.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

HistorySectionHeader::HistorySectionHeader(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    // Marked before anything can ask for its interface, which is made once.
    StandardAccessibility::setExpandedState(this, m_expanded);
    setCursor(Qt::PointingHandCursor);
    AccessibleElements::setName(this, title);
    // Narrows down to its least width, its caption then under the title, and
    // is as tall as its lines at the width it is given.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The chevron and the title, with the caption at the right; on a card
    // too narrow for both the caption goes under them.
    auto* layout = new FlowRowLayout(12, 4, this);
    layout->setContentsMargins(0, 0, 0, 10);
    auto* lead = new QWidget;
    // Kept on one line while the caption can go under it.
    lead->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    auto* leadLayout = new QHBoxLayout(lead);
    leadLayout->setContentsMargins(0, 0, 0, 0);
    leadLayout->setSpacing(6);
    m_chevron = new HistorySymbol(QStringLiteral("chevron.down"), NamedColor::Primary, 10);
    leadLayout->addWidget(m_chevron);
    m_title = new LineFirstLabel<QLabel>(title);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ViewTheme::font(14, QFont::DemiBold));
    HistoryStyle::setLabelColor(m_title, NamedColor::Primary);
    leadLayout->addWidget(m_title, 1);
    layout->addWidget(lead);
    m_trailing = HistoryStyle::label(QString(), ViewTheme::font(10), NamedColor::Secondary);
    m_trailing->setObjectName(QStringLiteral("sectionHeader.trailing"));
    m_trailing->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_trailing->hide();
    layout->addWidget(m_trailing);
    for (QWidget* child : { lead, static_cast<QWidget*>(m_chevron), static_cast<QWidget*>(m_title),
                            static_cast<QWidget*>(m_trailing) })
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HistorySectionHeader::setExpanded(bool expanded)
{
    m_expanded = expanded;
    StandardAccessibility::setExpandedState(this, expanded);
    m_chevron->setSymbol(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                         NamedColor::Primary);
    layout()->setContentsMargins(0, 0, 0, expanded ? 10 : 0);
}

void HistorySectionHeader::setTrailingText(const QString& text)
{
    m_trailing->setText(text);
    m_trailing->setVisible(!text.isEmpty());
}

QString HistorySectionHeader::trailingText() const
{
    return m_trailing->isVisibleTo(this) ? m_trailing->text() : QString();
}

QString HistorySectionHeader::chevronSymbol() const
{
    return m_chevron->name();
}

QSize HistorySectionHeader::sizeHint() const
{
    return layout()->sizeHint();
}

QSize HistorySectionHeader::minimumSizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    int least = m_chevron->sizeHint().width() + 6 + m_title->minimumSizeHint().width();
    if (m_trailing->isVisibleTo(this))
        least = std::max(least, m_trailing->sizeHint().width());
    return { least + margins.left() + margins.right(), layout()->minimumSize().height() };
}

void HistorySectionHeader::paintEvent(QPaintEvent*)
{
    // The children draw everything.
}
