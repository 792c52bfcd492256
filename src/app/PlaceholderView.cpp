/*
 * Builds a centred column of two word-wrapped labels, a heading in a larger demi-bold font above a
 * detail line in the palette's placeholder-text colour. The getters read the labels back, and
 * setDetail replaces only the detail.
 */
#include "app/PlaceholderView.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderView::PlaceholderView(const QString& heading, const QString& detail, QWidget* parent)
    : QWidget(parent), m_heading(new QLabel(heading, this)), m_detail(new QLabel(detail, this))
{
    // Plain text, so any markup in either string is shown as written.
    for (QLabel* label : { m_heading, m_detail }) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    QFont font = m_heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setWeight(QFont::DemiBold);
    m_heading->setFont(font);
    m_detail->setForegroundRole(QPalette::PlaceholderText);
    auto* layout = new QVBoxLayout(this);
    // The two stretches share the spare height, which keeps both labels together in the vertical
    // middle.
    layout->addStretch();
    layout->addWidget(m_heading);
    layout->addWidget(m_detail);
    layout->addStretch();
}

QString PlaceholderView::heading() const
{
    return m_heading->text();
}

QString PlaceholderView::detail() const
{
    return m_detail->text();
}

void PlaceholderView::setDetail(const QString& detail)
{
    m_detail->setText(detail);
}
