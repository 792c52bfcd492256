#include "views/history/HistorySectionHeader.h"

#include "views/history/HistoryPanel.h"
#include "views/history/HistoryStyle.h"
#include "views/kit/StandardAccessibility.h"

#include <QHBoxLayout>
#include <QLabel>

HistorySectionHeader::HistorySectionHeader(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    // Marked before anything can ask for its interface, which is made once.
    StandardAccessibility::setExpandedState(this, m_expanded);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(6);
    m_chevron = new HistorySymbol(QStringLiteral("chevron.down"), NamedColor::Primary, 10);
    layout->addWidget(m_chevron);
    m_title = HistoryStyle::label(title, ViewTheme::font(14, QFont::DemiBold), NamedColor::Primary);
    layout->addWidget(m_title);
    layout->addStretch(1);
    m_trailing = HistoryStyle::label(QString(), ViewTheme::font(10), NamedColor::Secondary);
    m_trailing->setObjectName(QStringLiteral("sectionHeader.trailing"));
    m_trailing->hide();
    layout->addWidget(m_trailing);
    for (QWidget* child : { static_cast<QWidget*>(m_chevron), static_cast<QWidget*>(m_title),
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

void HistorySectionHeader::paintEvent(QPaintEvent*)
{
    // The children draw everything.
}
