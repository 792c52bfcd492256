#include "views/settings/SettingsPage.h"

#include "views/kit/FocusRing.h"
#include "views/settings/SettingSection.h"

#include <QVBoxLayout>

SettingsPage::SettingsPage(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // A row keeps its title, its wrapped subtitle and its control side by
    // side: on a window narrower than that (a small screen at a high scale,
    // the Center's pane) the page scrolls sideways rather than cutting the
    // controls off at its edge.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The page keeps the focus it takes for scrolling visible; its window
    // names it after its tab.
    new ScrollAreaFocusRing(this, QString());

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsPage.content"));
    content->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(content);
    m_layout->setSpacing(kSpacing);
    m_layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_layout->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

void SettingsPage::addSection(SettingSection* section)
{
    // Before the closing stretch.
    m_layout->insertWidget(m_layout->count() - 1, section);
}

QList<SettingSection*> SettingsPage::sections() const
{
    QList<SettingSection*> result;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto* section = qobject_cast<SettingSection*>(m_layout->itemAt(i)->widget()))
            result.append(section);
    }
    return result;
}

QList<SettingSection*> SettingsPage::shownSections() const
{
    QList<SettingSection*> result;
    for (SettingSection* section : sections()) {
        if (!section->isHidden())
            result.append(section);
    }
    return result;
}
