#pragma once

#include "views/kit/ItemListLayout.h"

// A row that wraps: items sit side by side, left to right, at their natural
// width, and an item that no longer fits on its line starts the next one. An
// item whose size policy grows takes the rest of its line, and goes to a line
// of its own when less than its least width is left there. An item wider than
// a whole line is given the line's width (a wrapped label then wraps,
// an eliding one elides). The row's least width is that of its widest item
// at its natural width, or at its least width for one that grows, trades
// height for width (a wrapping text) or has the horizontal policy
// QSizePolicy::Maximum (a text cut with an ellipsis). Lines are `spacing` apart; items on a line are
// aligned by `itemAlignment` (top or vertical centre).
//
//     auto* row = new FlowRowLayout(10, 8, actions);   // across, down
//     row->addWidget(openButton);
//     row->addWidget(copyButton);
//     row->addWidget(note);          // expanding: fills what is left of its line
class FlowRowLayout : public ItemListLayout {
    Q_OBJECT
public:
    explicit FlowRowLayout(int horizontalSpacing = 8, int verticalSpacing = 8, QWidget* parent = nullptr);

    void setItemAlignment(Qt::Alignment alignment);
    // Lines at the layout's last width.
    int lineCount() const { return m_lines; }

    QSize minimumSize() const override;
    QSize sizeHint() const override;

private:
    int place(const QRect& rect, bool apply) const override;

    int m_horizontal;
    int m_vertical;
    Qt::Alignment m_alignment = Qt::AlignVCenter;
    mutable int m_lines = 0;
};
