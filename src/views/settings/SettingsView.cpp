/*
 * Builds the settings view as a vertical stack of tab bar, page stack and a problems strip that
 * starts hidden, and keeps the shown tab in step with the id stored under selectedTabKey. A click
 * on the bar stores that id and shows its tab, and a change to the key made elsewhere shows the
 * stored tab again. Pages are built on first show and cached by tab index, and a placeholder page
 * stands in for an id that names no tab. Two problem lines are filled from the stores at
 * construction and on their change signals, each paired with a PageMessage that announces its
 * text.
 */
#include "views/settings/SettingsView.h"

#include "platform/UserDefaults.h"
#include "services/AIQuotaStore.h"
#include "settings/AppSettings.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/PageMessage.h"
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

namespace {

// A line for a problem: it names files, which may be one word wider than the
// window, so it breaks anywhere.
QLabel* problemLine(const char* name, QWidget* parent)
{
    // Starts hidden with no text; showProblemLine shows it once it has something to say.
    auto* line = new TintedLabel(QString(), 10, QFont::Normal, NamedColor::Red, ViewTheme::FontDesign::standard, parent);
    line->setObjectName(QLatin1String(name));
    line->setWrapAnywhere(true);
    line->setContentsMargins(16, 4, 16, 4);
    line->hide();
    return line;
}

// `text` ending as a sentence does.
QString sentence(const QString& text)
{
    // Text already ending in '.', '!', '?' or an ellipsis is returned unchanged, and empty text
    // stays empty instead of turning into a lone full stop.
    if (text.isEmpty() || text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!'))
        || text.endsWith(QLatin1Char('?')) || text.endsWith(QChar(0x2026)))
        return text;
    return text + QLatin1Char('.');
}

} // namespace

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
    , m_pages(new QStackedWidget(this))
    , m_noPage(new QWidget)
{
    setObjectName(QStringLiteral("settings.view"));
    m_noPage->setObjectName(QStringLiteral("settings.page.none"));
    // Added first, so the placeholder is the stack's current widget until showStoredTab picks a
    // page.
    m_pages->addWidget(m_noPage);

    // The problems, under a line along the bottom edge: as they come, the
    // page gives up room at its bottom, and the rows above stay where they
    // were, under the pointer that changed one. Plain text: the reasons name
    // paths.
    m_problems = new QWidget(this);
    m_problems->setObjectName(QStringLiteral("settings.problems"));
    auto* problems = new QVBoxLayout(m_problems);
    problems->setContentsMargins(0, 0, 0, 4);
    problems->setSpacing(0);
    problems->addWidget(new SeparatorLine);
    problems->addSpacing(4);
    m_saveProblem = problemLine("settings.saveProblem", m_problems);
    m_launchAtLoginProblem = problemLine("settings.launchAtLoginProblem", m_problems);
    problems->addWidget(m_saveProblem);
    problems->addWidget(m_launchAtLoginProblem);
    // The strip is shown only while at least one of its lines is, as showProblemLine decides on
    // each change.
    m_problems->hide();
    // Readers are told each line once: as it appears or changes, and as the
    // view comes while it shows one (settings opened later, the Center's
    // section chosen).
    m_saveProblemReading = new PageMessage(this, nullptr);
    m_launchAtLoginProblemReading = new PageMessage(this, nullptr);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_problems);

    if (m_isEmbedded) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        setFixedSize(standaloneSize);
    }

    showStoredTab();
    showSaveProblem(m_services.defaults.saveProblem());
    showLaunchAtLoginProblem();
    connect(&m_services.defaults, &UserDefaults::saveProblemChanged, this, &SettingsView::showSaveProblem);
    connect(&m_services.settings, &AppSettings::launchAtLoginProblemChanged, this,
            &SettingsView::showLaunchAtLoginProblem);
    // Filled: now follow the user and the store.
    connect(m_tabBar, &SettingsTabBar::tabClicked, this, [this](int index) {
        // The index comes either from a button's own position or from the bar's keyboard handling,
        // which clamps it to the tab count, so it stays within the six tabs.
        const QString id = SettingsTabs::all()[static_cast<std::size_t>(index)].id;
        // Stored first, so the key matches what is shown. The direct showTab call below does not
        // rely on the changed signal reaching this view.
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
    // No problem, no line: the empty result makes showProblemLine hide the line.
    if (problem.isEmpty())
        return {};
    return sentence(
        QStringLiteral("Changes cannot be saved to %1 and last only until Corvanta quits: %2").arg(filePath, problem));
}

QString SettingsView::launchAtLoginProblemText(const std::optional<AppSettings::LaunchAtLoginProblem>& problem)
{
    if (!problem)
        return {};
    const QString failed = problem->turningOn ? QStringLiteral("Launch at Login could not be turned on.")
                                              : QStringLiteral("Launch at Login could not be turned off.");
    if (problem->description.isEmpty())
        return failed;
    // For example, a failed attempt to turn it on with the description "access denied" gives
    // "Launch at Login could not be turned on. access denied."
    return failed + QLatin1Char(' ') + sentence(problem->description);
}

void SettingsView::showSaveProblem(const QString& problem)
{
    // The file path is read on each call, so the line names the file the store is writing at that
    // moment.
    showProblemLine(m_saveProblem, m_saveProblemReading, saveProblemText(m_services.defaults.filePath(), problem));
}

void SettingsView::showLaunchAtLoginProblem()
{
    const QString text = launchAtLoginProblemText(m_services.settings.launchAtLoginProblem());
    // The same failure again answers a new try: readers are told again.
    if (!text.isEmpty() && text == m_launchAtLoginProblem->text())
        m_launchAtLoginProblemReading->setTexts({});
    showProblemLine(m_launchAtLoginProblem, m_launchAtLoginProblemReading, text);
}

void SettingsView::showProblemLine(QLabel* line, PageMessage* reading, const QString& text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
    // isHidden reads each line's own flag. isVisible would stay false while the strip itself is
    // hidden, so the strip could never come back.
    m_problems->setVisible(!m_saveProblem->isHidden() || !m_launchAtLoginProblem->isHidden());
    reading->setTexts(text.isEmpty() ? QStringList() : QStringList { text });
}

void SettingsView::showStoredTab()
{
    // The default applies only when nothing is stored. A stored id that names no tab is passed on
    // as it is, and the placeholder page is shown.
    showTab(m_services.defaults.string(selectedTabKey).value_or(SettingsTabs::defaultTab()));
}

void SettingsView::showTab(const QString& id)
{
    // Kept as given even when it names no tab, so that selectedTab() reports the stored id.
    m_selectedTab = id;
    const int index = SettingsTabs::indexOf(id);
    // An index of -1 clears the bar's selection before the placeholder is shown.
    m_tabBar->setCurrentIndex(index);
    if (index < 0) {
        m_pages->setCurrentWidget(m_noPage);
        return;
    }
    // Because the slot is a QPointer, it reads null again if the page is destroyed, and the next
    // showTab then builds a new page.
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
    // The cases follow the order of SettingsTabs::all(), and any index past 4 builds the About
    // page.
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
    // Reads only the cache, so a tab that has never been shown gives null without being built.
    return index < 0 ? nullptr : m_builtPages[static_cast<std::size_t>(index)].data();
}
