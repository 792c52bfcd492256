#pragma once

#include "views/kit/LineFirstLabel.h"

#include <QAbstractButton>

class QLabel;
class HistorySymbol;

// The header of a collapsible section: a chevron, the title, and a trailing
// caption; clicking it toggles the section. 10 points of space below it
// while expanded.
class HistorySectionHeader final : public QAbstractButton {
    Q_OBJECT
public:
    explicit HistorySectionHeader(const QString& title, QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // The trailing caption (empty: none).
    void setTrailingText(const QString& text);
    QString trailingText() const;
    QString chevronSymbol() const;
    QLabel* trailingLabel() const { return m_trailing; }

    QSize sizeHint() const override;
    // The chevron and the title's widest word, or the caption if wider: the
    // title wraps and the caption goes under it on a narrow card.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_expanded = true;
    HistorySymbol* m_chevron;
    LineFirstLabel<QLabel>* m_title;
    QLabel* m_trailing;
};
