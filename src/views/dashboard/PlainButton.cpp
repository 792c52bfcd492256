/*
 * Wraps one content widget in a margin-free layout and forwards every size query to that layout,
 * so the button sizes exactly as its content does, height-for-width included.
 */
#include "views/dashboard/PlainButton.h"

#include <QVBoxLayout>

PlainButton::PlainButton(QWidget* content, QWidget* parent) : ContentButton(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::TabFocus);
    setContent(content);
}

void PlainButton::setContent(QWidget* content)
{
    // Replacing content deletes the old widget, so the button owns what it shows; a null content
    // leaves it empty.
    if (m_content) {
        layout()->removeWidget(m_content);
        delete m_content;
    }
    m_content = content;
    if (content) {
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout()->addWidget(content);
        setSizePolicy(content->sizePolicy());
    }
    updateGeometry();
}

QSize PlainButton::sizeHint() const
{
    return layout()->sizeHint();
}

QSize PlainButton::minimumSizeHint() const
{
    return layout()->minimumSize();
}

bool PlainButton::hasHeightForWidth() const
{
    return layout()->hasHeightForWidth();
}

int PlainButton::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}
