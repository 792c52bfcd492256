#pragma once

#include "views/kit/AccessibleElement.h"
#include "alerts/WeeklyReport.h"
#include "history/HistoryKeeping.h"

#include <QScrollArea>

// The weekly report page: the health score in its ring beside the title,
// headline and period; then the stat cards, the insights most severe first
// and when the report was made; or, with too little history, a placeholder
// (which says why no history is kept while the store keeps none). Read-only:
// it shows the report it was made with and nothing else.
class WeeklyReportView final : public QScrollArea {
    Q_OBJECT
public:
    explicit WeeklyReportView(WeeklyReport report, const HistoryKeeping& keeping = {}, QWidget* parent = nullptr);

    const WeeklyReport& report() const { return m_report; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    WeeklyReport m_report;
};

// What the weekly report window shows while its report is being generated:
// the loading look, at the report page's minimum size.
class WeeklyReportLoadingView final : public QWidget {
    Q_OBJECT
public:
    explicit WeeklyReportLoadingView(QWidget* parent = nullptr);
};

// The score out of 100 in a ring of the score's colour.
class ScoreRing final : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    explicit ScoreRing(int score, QWidget* parent = nullptr);
    int score() const { return m_score; }
    QSize sizeHint() const override { return { 96, 96 }; }
    QString accessibleText() const override { return accessibleName(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_score;
};
