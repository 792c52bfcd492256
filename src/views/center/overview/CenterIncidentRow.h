#pragma once

#include "views/center/overview/CenterCardsPresenter.h"

#include <QAbstractButton>

class SymbolView;
class TintedLabel;

// One incident of the recent incidents card: the kind's symbol in the
// severity's colour, the kind's label over its start time, and at the right
// the status word in its colour and a chevron. The whole row is one button.
class CenterIncidentRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit CenterIncidentRow(QWidget* parent = nullptr);

    void setRow(const CenterCardsPresenter::IncidentRow& row);
    const CenterCardsPresenter::IncidentRow& row() const { return m_row; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CenterCardsPresenter::IncidentRow m_row;
    SymbolView* m_symbol;
    TintedLabel* m_label;
    TintedLabel* m_startedAt;
    TintedLabel* m_status;
};
