#pragma once

#include "views/center/sessions/SessionsViewModel.h"
#include "views/kit/HistoryStoreServices.h"

#include <QWidget>
#include <array>

class CenterPanel;
class DatabaseManager;
class HistoryKeepingNotice;
class LoaderDots;
class PageMessage;
class QListWidget;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QThreadPool;
class SaveFileDialog;
class SessionListRow;
class SessionSummaryTile;
class SessionTimelineChart;
class ProcessNameLabel;
class TintedLabel;
class SymbolView;

// The Center's recorded-sessions section: every stored session in a list,
// and for the chosen one its summary figures, a CPU and estimated-pressure
// timeline, the evidence stored with it and its CSV export. It reloads each
// time it is shown and on Refresh (Ctrl+R), and, while it shows that no
// session is stored, as the store starts or stops keeping history. While
// the store keeps no history, a notice above the listed sessions says so.
//
// For readers, Refresh (the first keyboard stop) says the empty state with
// the header over it, or that notice, and the detail pane's own stop what
// stands in for the chosen session's figures or timeline (their loading, no
// samples) and a failed export's line.
class CorvantaSessionsView final : public QWidget {
    Q_OBJECT
public:
    using Services = HistoryStoreServices;

    // On the process-wide history store.
    explicit CorvantaSessionsView(QWidget* parent = nullptr);
    explicit CorvantaSessionsView(Services services, QWidget* parent = nullptr);
    ~CorvantaSessionsView() override;

    SessionsViewModel& model() { return m_model; }
    // The line a failed export leaves in the window (empty: none).
    QString exportMessage() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildEmptyState();
    QWidget* buildLoading(const char* name, LoaderDots** dots);
    QWidget* buildDetail();
    void sessionsChanged();
    void selectionChanged();
    void samplesChanged();
    // The empty state's texts, the notice over the list and what Refresh
    // says, after whether the store keeps history.
    void keepingChanged();
    void listSelectionChanged();
    void exportSelected();
    void describeDetail();
    void fitSplitToWidth();

    DatabaseManager& m_database;
    SaveFileDialog* m_saveDialog;
    SessionsViewModel m_model;
    bool m_fillingList = false;

    TintedLabel* m_title = nullptr;
    TintedLabel* m_subtitle = nullptr;
    TintedLabel* m_count = nullptr;
    QPushButton* m_refresh = nullptr;
    PageMessage* m_reading = nullptr;
    // Under the header while sessions are listed and history is not kept.
    QWidget* m_keepingBand = nullptr;
    HistoryKeepingNotice* m_keepingNotice = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_emptyState = nullptr;
    TintedLabel* m_emptyTitle = nullptr;
    TintedLabel* m_emptyBody = nullptr;
    // Until the first reload arrives: no count, no empty state, the loading look.
    QWidget* m_loading = nullptr;
    LoaderDots* m_loadingDots = nullptr;
    QSplitter* m_split = nullptr;
    QWidget* m_listPane = nullptr;
    QListWidget* m_list = nullptr;
    QStackedWidget* m_detail = nullptr;
    QWidget* m_placeholder = nullptr;
    QWidget* m_detailScroll = nullptr;
    ProcessNameLabel* m_detailName = nullptr;
    TintedLabel* m_detailSubtitle = nullptr;
    QPushButton* m_export = nullptr;
    TintedLabel* m_exportMessage = nullptr;
    // While the chosen session's samples are on their way, the loading look
    // stands in for the figures, the timeline and the evidence.
    QWidget* m_samplesLoading = nullptr;
    LoaderDots* m_samplesLoadingDots = nullptr;
    QWidget* m_samplesBody = nullptr;
    std::array<SessionSummaryTile*, 4> m_tiles {};
    QStackedWidget* m_timeline = nullptr;
    TintedLabel* m_noSamples = nullptr;
    QWidget* m_chartBox = nullptr;
    SessionTimelineChart* m_chart = nullptr;
    std::array<TintedLabel*, 3> m_evidence {};
    std::array<SymbolView*, 3> m_evidenceSymbols {};
};
