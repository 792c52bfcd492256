#include "views/center/CorvantaCenterView.h"

#include "views/center/CenterSidebar.h"
#include "views/center/CorvantaCenterNavigationModel.h"
#include "views/center/CorvantaCenterOverviewView.h"
#include "views/center/sessions/CorvantaSessionsView.h"
#include "views/history/HistoryView.h"
#include "views/incidents/IncidentTimelineView.h"
#include "views/incidents/TintedLabel.h"
#include "views/processes/ExtendedProcessView.h"
#include "views/settings/SettingsView.h"
#include "views/kit/StandardAccessibility.h"
#include "views/kit/VisualEffectView.h"

#include <QApplication>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The first control inside `area` that Tab stops at, in Tab's order.
QWidget* firstTabStop(QWidget* area)
{
    for (QWidget* widget = area->nextInFocusChain(); widget != area && area->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        if (widget->isVisibleTo(area) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
            return widget;
    }
    return nullptr;
}

} // namespace

CorvantaCenterView::CorvantaCenterView(SystemMonitor& monitor, CorvantaCenterNavigationModel& navigation,
                                       CorvantaCenterServices services, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_navigation(navigation)
    , m_services(std::move(services))
    , m_split(new QSplitter(Qt::Horizontal, this))
    , m_sidebar(new CenterSidebar)
    , m_detailPane(new VisualEffectView)
{
    setObjectName(QStringLiteral("center.view"));
    setMinimumSize(minimumContentSize);
    ensureIncidentSymbols();

    m_detailPane->setObjectName(QStringLiteral("center.detail"));
    auto* paneLayout = new QVBoxLayout(m_detailPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);

    m_split->setObjectName(QStringLiteral("center.split"));
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_detailPane);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({ CenterSidebar::idealColumnWidth, minimumContentSize.width() - CenterSidebar::idealColumnWidth });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);

    const auto selection = m_navigation.selection.get();
    m_sidebar->setSelection(selection);
    m_shown = selection.value_or(CorvantaCenterSection::overview);
    showSection(m_shown);

    m_build.setSingleShot(true);
    connect(&m_build, &QTimer::timeout, this, &CorvantaCenterView::buildChosen);
    connect(m_sidebar, &CenterSidebar::selectionChosen, this, [this](std::optional<CorvantaCenterSection> section) {
        m_choosingInSidebar = true;
        m_navigation.selection = section;
        m_choosingInSidebar = false;
    });
    m_selectionWatch = m_navigation.selection.subscribe(
        [this](const std::optional<CorvantaCenterSection>& section) { selectionChanged(section); });
}

CorvantaCenterView::~CorvantaCenterView() = default;

void CorvantaCenterView::selectionChanged(const std::optional<CorvantaCenterSection>& selection)
{
    if (m_sidebar->selection() != selection)
        m_sidebar->setSelection(selection);
    const CorvantaCenterSection section = selection.value_or(CorvantaCenterSection::overview);
    if (m_choosingInSidebar) {
        m_chosen = section;
        m_build.start(StandardAccessibility::isReaderConnected() ? readerAnswerMs : 0);
        return;
    }
    m_build.stop();
    if (section == m_shown)
        return;
    m_shown = section;
    showSection(section);
}

void CorvantaCenterView::buildChosen()
{
    if (m_chosen == m_shown)
        return;
    m_shown = m_chosen;
    showSection(m_chosen);
}

void CorvantaCenterView::showSection(CorvantaCenterSection section)
{
    // A control of the section shown (a link, a row of the overview) that
    // opens another section hands the keyboard on to that section, not to
    // the sidebar, which Qt would give it as the control goes.
    QWidget* keyboard = QApplication::focusWidget();
    const bool keyboardInSection = m_detail && keyboard && m_detail->isAncestorOf(keyboard);
    if (keyboardInSection)
        keyboard->clearFocus();
    if (m_detail) {
        // Possibly the sender of this change: let it finish first.
        m_detail->hide();
        m_detailPane->layout()->removeWidget(m_detail);
        m_detail->deleteLater();
    }
    m_detail = makeDetail(section);
    // A section that is also a window of its own brings that window's minimum
    // size. Here it fills the pane the Center's own minimum leaves it; on a
    // screen too small for that minimum it keeps to the pane, so that nothing
    // of it lies past the window's edges.
    m_detail->setMinimumSize(0, 0);
    ++m_builds;
    m_detailPane->layout()->addWidget(m_detail);
    m_detail->show();
    // Unless the section took it as it opened (a process's page takes it on
    // its way back), the keyboard goes to its first control.
    if (keyboardInSection && !m_detail->isAncestorOf(QApplication::focusWidget())) {
        QWidget* first = firstTabStop(m_detail);
        if (!first)
            first = firstTabStop(m_sidebar);
        if (first)
            first->setFocus(Qt::TabFocusReason);
    }
}

QWidget* CorvantaCenterView::makeDetail(CorvantaCenterSection section)
{
    switch (section) {
    case CorvantaCenterSection::overview:
        return new CorvantaCenterOverviewView(m_monitor, m_navigation, m_services);
    case CorvantaCenterSection::incidents:
        return new IncidentTimelineView(m_services.database, m_services.settings);
    case CorvantaCenterSection::history:
        return new HistoryView(HistoryView::Services { m_services.database, m_services.loadPool, nullptr });
    case CorvantaCenterSection::sessions:
        return new CorvantaSessionsView(CorvantaSessionsView::Services { m_services.database, m_services.loadPool });
    case CorvantaCenterSection::processes: return new ExtendedProcessView(m_monitor);
    case CorvantaCenterSection::settings:
        return new SettingsView(
            SettingsView::Services { m_services.settings, m_services.defaults, m_services.quotaStore }, true);
    }
    return new QWidget;
}
