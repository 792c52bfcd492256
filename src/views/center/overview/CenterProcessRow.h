#pragma once

#include "views/center/overview/CenterCardsPresenter.h"

#include <QAbstractButton>

// One leader of a top process panel, painted in one piece: the rank
// (monospaced, secondary, 16 points wide), the name on one line (cut at the
// end when too long), the share at the right (monospaced, secondary) and a
// faint chevron, with 3 points above and below. The whole row is one
// button. The name is outside text, drawn as plain text; where it is cut,
// the tool tip shows it whole (readers have it whole in the row's name). A
// press whose process is replaced by another before it is let go chooses
// nothing.
class CenterProcessRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kRankWidth = 16;
    static constexpr int kSpacing = 9;
    static constexpr int kVerticalPadding = 3;

    explicit CenterProcessRow(QWidget* parent = nullptr);

    // Repaints only when something shown changed.
    void setRow(const CenterCardsPresenter::ProcessRow& row);
    const CenterCardsPresenter::ProcessRow& row() const { return m_row; }
    // The room the name was last drawn in.
    qreal nameRoom() const { return m_nameRoom; }
    // Whether the name was last drawn cut.
    bool nameIsCut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    CenterCardsPresenter::ProcessRow m_row;
    // The process under the press changed: the press is over.
    bool m_pressVoided = false;
    qreal m_nameRoom = 0;
};
