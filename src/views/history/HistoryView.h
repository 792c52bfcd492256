#pragma once

#include "views/history/HistoryViewModel.h"
#include "views/kit/HistoryStoreServices.h"

#include <QWidget>
#include <array>

class ChartSection;
class DatabaseManager;
class HistoryChart;
class HistoryKeepingNotice;
class HistoryPanel;
class HistorySectionHeader;
class PageMessage;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QThreadPool;
class QVBoxLayout;
class SaveFileDialog;
class SectionCollapse;
class SessionBanner;

// The history screen: stored history over one hour to 30 days in four
// charts with hover read-outs, the trends of the last quarter hour against
// the hour, and the recorded sessions, whose samples can replace the live
// history and which can be exported as CSV. It reloads each time it is
// shown, on the user's actions and when the store starts or stops keeping
// history, never on a timer; it fits as the root of a window or as a section
// of another view. While the store keeps no history it says so, in place of
// the charts or above them.
class HistoryView final : public QWidget {
    Q_OBJECT
public:
    using Services = HistoryStoreServices;

    // On the process-wide history store.
    explicit HistoryView(QWidget* parent = nullptr);
    explicit HistoryView(Services services, QWidget* parent = nullptr);
    ~HistoryView() override;

    HistoryViewModel& model() { return m_model; }
    HistoryChart* chart(HoveredChartType type) const;
    ChartSection* chartSection(HoveredChartType type) const;
    // The expand and collapse of the trends and sessions cards.
    SectionCollapse* trendsCollapse() const { return m_trendsCollapse; }
    SectionCollapse* sessionsCollapse() const { return m_sessionsCollapse; }
    // The line a failed export leaves in the window (empty: none).
    QString exportMessage() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildScrollContent();
    HistoryPanel* buildTrendsCard();
    HistoryPanel* buildSessionsCard();
    void contentChanged();
    // What readers hear of the page at its first keyboard stop, and are told
    // as it changes: the texts shown in place of the charts, or the notice
    // above them.
    void updateReading(bool empty);
    // Header states at once; the bodies slide when `animated`.
    void applySections(bool animated);
    void rebuildTrends();
    void rebuildSessions();
    void exportSession(const RecordingSession& session);
    void showExportMessage(const QString& text);

    DatabaseManager& m_database;
    SaveFileDialog* m_saveDialog;
    HistoryViewModel m_model;

    QButtonGroup* m_rangeGroup = nullptr;
    // The first range segment: where Tab enters the view.
    QWidget* m_firstStop = nullptr;
    PageMessage* m_reading = nullptr;
    // That history is not being kept, above the charts.
    HistoryKeepingNotice* m_keepingNotice = nullptr;
    QLabel* m_exportMessage = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_emptyPage = nullptr;
    QScrollArea* m_scroll = nullptr;
    SessionBanner* m_emptyBanner = nullptr;
    QLabel* m_emptyText = nullptr;
    SessionBanner* m_banner = nullptr;
    HistoryPanel* m_trendsCard = nullptr;
    HistorySectionHeader* m_trendsHeader = nullptr;
    QWidget* m_trendsRow = nullptr;
    HistoryPanel* m_sessionsCard = nullptr;
    HistorySectionHeader* m_sessionsHeader = nullptr;
    QWidget* m_sessionsList = nullptr;
    SectionCollapse* m_trendsCollapse = nullptr;
    SectionCollapse* m_sessionsCollapse = nullptr;
    std::array<HistoryChart*, 4> m_charts {};
    // The sessions the rows show.
    std::vector<RecordingSession> m_shownSessions;
    // A session row was chosen: its banner is told to readers once shown.
    bool m_announceSession = false;
    std::array<ChartSection*, 4> m_sections {};
};
