#pragma once

#include "views/incidents/IncidentTimelineViewModel.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AppSettings;
class DatabaseManager;
class IncidentDetailView;
class IncidentListModel;
class PageMessage;
class QAction;
class QComboBox;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QThreadPool;
class QTimer;
class QToolButton;
class SymbolView;
class TintedLabel;

// The incident timeline: a header with the result count, the alert controls
// and Refresh; the filter bar; and either the list of incident groups beside
// the selected group's evidence page, or a page that explains why the list
// is empty. It lives in its own window or as a section of another window,
// and owns its view model, so each new showing starts from the default
// filters.
//
// Until the store has answered its first load it shows the loading look, not
// a count or a page about an empty list. While shown it refreshes every 10
// seconds and on Ctrl+R (wherever the focus is in its window); hidden, it
// keeps no timer and watches nothing.
class IncidentTimelineView final : public QWidget {
    Q_OBJECT
public:
    // On the shared history store and settings.
    explicit IncidentTimelineView(QWidget* parent = nullptr);
    // `loadPool`: see IncidentTimelineViewModel (none: the view model's own).
    IncidentTimelineView(DatabaseManager& database, AppSettings& settings, QWidget* parent = nullptr,
                         QThreadPool* loadPool = nullptr);
    ~IncidentTimelineView() override;

    IncidentTimelineViewModel& viewModel() { return *m_model; }
    IncidentDetailView* detailView() const { return m_detail; }
    // The view's clock: set when made and on every refresh tick.
    QDateTime currentTime() const { return m_currentTime; }

    // The desktop's reduce-motion switch, read each time the evidence page
    // is given a group and handed on to it. Tests replace the reading.
    using ReduceMotionSource = std::function<bool()>;
    void setReduceMotionSource(ReduceMotionSource source) { m_reduceMotion = std::move(source); }

    static constexpr int refreshIntervalMs = 10'000;
    QTimer* refreshTimer() const { return m_refreshTimer; }

    // Lays the view out from the view model now (it otherwise follows a
    // change on the next pass of the event loop).
    void render();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    void fitToWidth();
    QWidget* buildFilterBar();
    QWidget* buildStates();
    void buildAlertMenu();
    void scheduleRender();
    void renderSettings();
    void tick();
    void filterChanged();
    void listSelectionChanged();

    DatabaseManager& m_database;
    AppSettings& m_settings;
    std::unique_ptr<IncidentTimelineViewModel> m_model;
    QDateTime m_currentTime;
    QTimer* m_refreshTimer = nullptr;
    bool m_renderPending = false;
    QMetaObject::Connection m_settingsConnection;

    TintedLabel* m_resultCount = nullptr;
    QToolButton* m_alertControls = nullptr;
    QMenu* m_alertMenu = nullptr;
    QAction* m_cpuSwitch = nullptr;
    QAction* m_memorySwitch = nullptr;
    QAction* m_thermalSwitch = nullptr;
    QAction* m_resumeSeparator = nullptr;
    QAction* m_resume = nullptr;
    QPushButton* m_refresh = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_timeRange = nullptr;
    QToolButton* m_filters = nullptr;
    QList<QAction*> m_kindActions, m_severityActions, m_resolutionActions;
    QAction* m_includeDismissed = nullptr;
    QPushButton* m_reset = nullptr;
    SymbolView* m_snoozeSymbol = nullptr;
    TintedLabel* m_snoozeText = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_loadingState = nullptr;
    QWidget* m_emptyState = nullptr;
    QWidget* m_split = nullptr;
    QWidget* m_sidebar = nullptr;
    QScrollArea* m_pageScroll = nullptr;
    QWidget* m_searchFrame = nullptr;
    QWidget* m_dismissedState = nullptr;
    QWidget* m_noMatchesState = nullptr;
    QListView* m_list = nullptr;
    IncidentListModel* m_listModel = nullptr;
    QStackedWidget* m_detailPane = nullptr;
    IncidentDetailView* m_detail = nullptr;
    QWidget* m_detailPlaceholder = nullptr;
    QWidget* m_detailLoading = nullptr;
    // The texts each full-size state shows in place of the list, in screen
    // order, and their reading at the header's first control.
    QHash<QWidget*, QStringList> m_stateTexts;
    PageMessage* m_reading = nullptr;
    bool m_syncingSelection = false;
    ReduceMotionSource m_reduceMotion;
};
