#pragma once

#include "alerts/WeeklyReport.h"
#include "history/HistoryKeeping.h"
#include "views/center/CenterPanel.h"

#include <optional>

class CenterLinkButton;
class CenterScoreRing;
class CenterSectionHeader;
class LoaderDots;
class PageMessage;
class TintedLabel;

// The overview's weekly health card: "Weekly Health" over a subtitle, then
// either a small loading indicator (no report loaded yet) or the score ring
// beside the headline, a line on the history behind the score and the
// "Open full report" link. Shows the report it was last given and nothing
// else; it loads nothing itself. With too little history, the link (the
// card's keyboard stop) says the subtitle and the line that stand in for the
// figures, and readers are told them as they come.
class CenterWeeklyHealthCard : public CenterPanel {
    Q_OBJECT
public:
    explicit CenterWeeklyHealthCard(QWidget* parent = nullptr);

    // None: before the overview's first load has finished. `keeping`: whether
    // the store kept history when the report was made.
    void setReport(const std::optional<WeeklyReport>& report, const HistoryKeeping& keeping = {});
    const std::optional<WeeklyReport>& report() const { return m_report; }

Q_SIGNALS:
    void openFullReportRequested();

private:
    std::optional<WeeklyReport> m_report;
    CenterSectionHeader* m_header;
    LoaderDots* m_loading;
    QWidget* m_content;
    CenterScoreRing* m_ring;
    TintedLabel* m_headline;
    TintedLabel* m_detail;
    CenterLinkButton* m_openReport;
    PageMessage* m_reading;
};
