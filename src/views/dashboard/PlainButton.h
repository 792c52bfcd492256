#pragma once

#include "views/kit/ContentButton.h"

// A button without a look of its own: its content (a child widget, which
// clicks pass through) is all it shows; it is named by what its content
// says.
class PlainButton final : public ContentButton {
    Q_OBJECT
public:
    explicit PlainButton(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    void setContent(QWidget* content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override { }

private:
    QWidget* m_content = nullptr;
};
