#include "views/settings/SettingsView.h"

#include "platform/UserDefaults.h"
#include "services/AIQuotaStore.h"
#include "settings/AppSettings.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/WrappingLabel.h"
#include "views/settings/AISettingsView.h"
#include "views/settings/AboutView.h"
#include "views/settings/AdvancedSettingsView.h"
#include "views/settings/GeneralSettingsView.h"
#include "views/settings/MenuBarSettingsView.h"
#include "views/settings/NotificationsSettingsView.h"
#include "views/settings/SettingsTab.h"
#include "views/settings/SettingsTabBar.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

const QString SettingsView::selectedTabKey = QStringLiteral("selectedSettingsTab");

SettingsView::Services SettingsView::Services::shared()
{
    return Services { AppSettings::shared(), UserDefaults::standard(), AIQuotaStore::shared() };
}

SettingsView::SettingsView(bool isEmbedded, QWidget* parent) : SettingsView(Services::shared(), isEmbedded, parent) {}

QSize SettingsView::minimumSizeHint() const
{
    const QSize least = QWidget::minimumSizeHint();
    if (m_isEmbedded)
        return least;
    return least.expandedTo(QSize(m_tabBar->sizeHint().width(), 0));
}

SettingsView::SettingsView(Services services, bool isEmbedded, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_isEmbedded(isEmbedded)
    , m_tabBar(new SettingsTabBar(this))
    , m_saveProblem(new WrappingLabel(this))
    , m_pages(new QStackedWidget(this))
    , m_noPage(new QWidget)
{
    setObjectName(QStringLiteral("settings.view"));
    m_noPage->setObjectName(QStringLiteral("settings.page.none"));
    m_pages->addWidget(m_noPage);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabBar);
    m_saveProblem->setObjectName(QStringLiteral("settings.saveProblem"));
    // The reason names a path: outside text.
    m_saveProblem->setTextFormat(Qt::PlainText);
    m_saveProblem->setWordWrap(true);
    m_saveProblem->setContentsMargins(16, 6, 16, 6);
    layout->addWidget(m_saveProblem);
    layout->addWidget(m_pages, 1);

    if (m_isEmbedded) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        setFixedSize(standaloneSize);
    }

    showStoredTab();
    showSaveProblem(m_services.defaults.saveProblem());
    connect(&m_services.defaults, &UserDefaults::saveProblemChanged, this, &SettingsView::showSaveProblem);
    // Filled: now follow the user and the store.
    connect(m_tabBar, &SettingsTabBar::tabClicked, this, [this](int index) {
        const QString id = SettingsTabs::all()[static_cast<std::size_t>(index)].id;
        m_services.defaults.setString(selectedTabKey, id);
        showTab(id);
    });
    connect(&m_services.defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == selectedTabKey)
            showStoredTab();
    });
}

QString SettingsView::saveProblemText(const QString& filePath, const QString& problem)
{
    if (problem.isEmpty())
        return {};
    return QStringLiteral("Changes cannot be saved to %1 and last only until Corvanta quits: %2").arg(filePath, problem);
}

void SettingsView::showSaveProblem(const QString& problem)
{
    m_saveProblem->setText(saveProblemText(m_services.defaults.filePath(), problem));
    m_saveProblem->setVisible(!problem.isEmpty());
}

void SettingsView::showStoredTab()
{
    showTab(m_services.defaults.string(selectedTabKey).value_or(SettingsTabs::defaultTab()));
}

void SettingsView::showTab(const QString& id)
{
    m_selectedTab = id;
    const int index = SettingsTabs::indexOf(id);
    m_tabBar->setCurrentIndex(index);
    if (index < 0) {
        m_pages->setCurrentWidget(m_noPage);
        return;
    }
    QPointer<QWidget>& built = m_builtPages[static_cast<std::size_t>(index)];
    if (!built) {
        built = makePage(index);
        // The page is read by the name of its tab.
        AccessibleElements::setName(built, SettingsTabs::all()[static_cast<std::size_t>(index)].label);
        m_pages->addWidget(built);
    }
    m_pages->setCurrentWidget(built);
}

QWidget* SettingsView::makePage(int index)
{
    AppSettings& settings = m_services.settings;
    switch (index) {
    case 0: return new GeneralSettingsView(settings);
    case 1: return new MenuBarSettingsView(settings);
    case 2: return new AdvancedSettingsView(settings);
    case 3: return new NotificationsSettingsView(settings);
    case 4: return new AISettingsView(m_services.quotaStore);
    default: return new AboutView;
    }
}

QWidget* SettingsView::currentPage() const
{
    QWidget* shown = m_pages->currentWidget();
    return shown == m_noPage ? nullptr : shown;
}

QWidget* SettingsView::page(const QString& id) const
{
    const int index = SettingsTabs::indexOf(id);
    return index < 0 ? nullptr : m_builtPages[static_cast<std::size_t>(index)].data();
}
