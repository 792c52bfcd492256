#pragma once

#include "views/center/overview/CenterCardsPresenter.h"
#include "views/kit/AccessibleElement.h"

#include <QAbstractButton>

class SymbolView;
class TintedLabel;

// One incident of the recent incidents card: the kind's symbol in the
// severity's colour, the kind's label over its start time, and at the right
// the status word in its colour and a chevron. The whole row is one button,
// read as one element; Return and Space open it, and the focus ring shows
// when it has the keyboard focus.
class CenterIncidentRow : public QAbstractButton, public AccessibleElement {
    Q_OBJECT
public:
    explicit CenterIncidentRow(QWidget* parent = nullptr);

    void setRow(const CenterCardsPresenter::IncidentRow& row);
    const CenterCardsPresenter::IncidentRow& row() const { return m_row; }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override { return m_row.accessibleName; }
    // Read after the name: the start as the row shows it, which tells apart
    // rows of the same kind and status.
    QString accessibleDescriptionText() const override { return m_row.startedAt; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CenterCardsPresenter::IncidentRow m_row;
    SymbolView* m_symbol;
    TintedLabel* m_label;
    TintedLabel* m_startedAt;
    TintedLabel* m_status;
};
