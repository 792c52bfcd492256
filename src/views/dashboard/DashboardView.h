#pragma once

#include "views/kit/PublicationFollower.h"

#include "views/dashboard/DashboardPresenter.h"
#include "views/dashboard/DashboardState.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AppSettings;
class BluetoothMonitor;
class DashboardNavigator;
class DashboardStatusStrip;
class FocusRing;
class PageMessage;
class ProcessRow;
class DatabaseManager;
class QBoxLayout;
class QVBoxLayout;
class RecordingExportFailures;
class SaveFileDialog;
class SessionRecordingBar;
class SmartAlertMonitor;
class SystemMonitor;

// The content of the menu-bar popover: the live dashboard in the minimal,
// compact or detailed style. The shell builds a new one each time the
// popover opens and drops it when it closes.
//
// While shown, the view follows the monitor, the settings, the smart alert
// and the Bluetooth list: after each publication it refreshes its live parts
// in place (texts, gauges, charts, rows); a change of style or of which
// sections exist rebuilds the sections. While hidden it does no work.
class DashboardView final : public QWidget {
    Q_OBJECT
public:
    // What the view works with; members left empty take the shared ones.
    struct Services {
        AppSettings* settings = nullptr;
        SmartAlertMonitor* alerts = nullptr;
        BluetoothMonitor* bluetooth = nullptr;
        DashboardNavigator* navigator = nullptr;
        DatabaseManager* database = nullptr;
        SaveFileDialog* saveDialog = nullptr;
        // Where the recording bar's failed saves go, to be said after this
        // view is gone.
        RecordingExportFailures* exportFailures = nullptr;
        // Whether a process identifier still exists; the live system's when empty.
        std::function<bool(std::int64_t)> processExists;
    };

    explicit DashboardView(SystemMonitor& monitor, QWidget* parent = nullptr);
    DashboardView(SystemMonitor& monitor, Services services, QWidget* parent = nullptr);
    ~DashboardView() override;

    // The state the view shows now.
    const DashboardState& state() const { return m_state; }
    // Reads the live objects and refreshes what shows them.
    void refresh();
    // True while the view follows its sources (it is shown).
    bool isFollowing() const { return m_follower.isFollowing(); }
    // How many times the sections were built.
    int buildCount() const { return m_buildCount; }

    SessionRecordingBar* recordingBar() const { return m_recordingBar; }

    // How long a dismissed alert banner takes to leave (and the status strip
    // to come in its place).
    static constexpr double kAlertTransitionSeconds = 0.35;
    bool isAlertLeaving() const;
    // Jumps every running animation (gauges, hover tints, the banner
    // leaving) to its end.
    void finishAnimations();

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Return and Enter press the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Live;

    void follow();
    void unfollow();
    void build();
    void refreshLiveParts(const DashboardPresenter& presenter);

    QWidget* buildHeader();
    QWidget* buildAlertBanner();
    QWidget* buildStatusStrip();
    QWidget* buildGauges(const DashboardPresenter& presenter);
    QWidget* buildMemoryPressure();
    QWidget* buildMemoryBreakdown();
    QWidget* buildMetricCards(const DashboardPresenter& presenter);
    QWidget* buildBluetooth();
    QWidget* buildActivityCharts();
    QWidget* buildProcessCards();
    QWidget* buildFooter();
    QWidget* buildFootnote();

    void updateAlertBanner(const DashboardPresenter& presenter);
    void updateBluetooth(const DashboardPresenter& presenter);
    void updateProcessColumn(int column, const DashboardPresenter& presenter);
    // The figures of both top-process columns: their sizes and their room.
    void fitProcessFigures();
    // Tab goes through the controls in the order of the layout: section by
    // section from the top, left to right within a row, down a column.
    void orderFocusChain();

    // The banner's actions, on the alert and the process it was built from.
    void stopAlertProcess(const ProcessDetail& process, const DashboardAlert& alert);
    void dismissAlert(const DashboardAlert& alert);
    void openAlertDetail(const DashboardDestination& detail);
    void openProcessRow(int column, const ProcessRow* widget);
    void startAlertLeaving();
    void alertTransitionStep(double t);
    void alertTransitionFinished();

    SystemMonitor& m_monitor;
    AppSettings& m_settings;
    SmartAlertMonitor& m_alerts;
    BluetoothMonitor* m_bluetooth;
    DashboardNavigator& m_navigator;
    DatabaseManager& m_database;
    SaveFileDialog* m_saveDialog;
    RecordingExportFailures* m_exportFailures;
    std::function<bool(std::int64_t)> m_processExists;

    DashboardState m_state;
    std::vector<DashboardSection> m_sections;
    DashboardStyle m_builtStyle = DashboardStyle::detailed;
    int m_buildCount = 0;
    PublicationFollower m_follower { this, [this] { refresh(); } };
    // Why the last stop request did not go through; shown in the banner.
    std::optional<QString> m_stopOutcome;
    std::optional<QString> m_stopOutcomeMessage; // the alert it belongs to

    QVBoxLayout* m_column = nullptr;
    QWidget* m_sectionsHost = nullptr;
    SessionRecordingBar* m_recordingBar = nullptr;
    std::unique_ptr<Live> m_live;
    QVariantAnimation m_alertTransition;
    FocusRing* m_focusRing = nullptr;
    PageMessage* m_reading = nullptr;
};
