#pragma once

#include "views/kit/WrappingLabel.h"

#include <QLabel>
#include <QSize>

#include <utility>

// A label that asks for its whole text on one line, and wraps it only where
// it is given less room than that; its least width is its widest word. A
// WrappingLabel does so once it is set to wrap; this one always wraps, and
// answers its height for a width whatever size policy it is given.
//
// In a row that wraps (FlowRowLayout), give it, or the box holding it, the
// horizontal policy MinimumExpanding: the row then keeps the whole line as
// its least width, so the controls beside it go to the next line before any
// of its words does, and it takes what its line leaves. On a window narrower
// than the title itself, it wraps instead of being cut.
//
//     auto* title = new LineFirstLabel<TintedLabel>(text, 22, QFont::Bold);
//     title->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
template <class Label>
class LineFirstLabel : public Label {
public:
    template <typename... Args>
    explicit LineFirstLabel(Args&&... args) : Label(std::forward<Args>(args)...)
    {
        this->setWordWrap(true);
    }

    // Wrapped, whatever size policy it is given.
    bool hasHeightForWidth() const override { return true; }

    QSize sizeHint() const override
    {
        // As the label measures an unwrapped text: the width of its lines,
        // its margins and its contents margins.
        const int width = WrappingLabel::oneLineWidth(*this);
        return { width, this->heightForWidth(width) };
    }
};
