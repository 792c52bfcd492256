#include "views/kit/ProcessNameLabel.h"

#include "common/ProcessNameText.h"
#include "views/kit/AccessibleElement.h"

#include <QEvent>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

ProcessNameLabel::ProcessNameLabel(const QString& name, const QFont& font, ViewColor color, QWidget* parent)
    : QLabel(parent), m_color(color)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto applyColor = [this](bool dark) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, m_color.resolve(dark));
        setPalette(p);
    };
    ViewTheme::onAppearanceChange(this, applyColor);
    applyColor(ViewTheme::isDark(this));
    setName(name);
}

void ProcessNameLabel::setName(const QString& name)
{
    m_name = name;
    const QString line = ProcessNameText::oneLine(name);
    AccessibleElements::setName(this, line);
    // The tip is markup: readers, who take it as the description, are given
    // the name itself, which they do not read twice.
    ViewTheme::setToolTip(this, ProcessNameText::toolTip(name), line);
    updateGeometry();
    elide();
}

QSize ProcessNameLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QMargins m = contentsMargins();
    const int width = int(std::ceil(metrics.horizontalAdvance(ProcessNameText::oneLine(m_name))));
    // The marks that set the name off come from a fallback font whose line
    // can be taller than the label's own: the line is as high as the text
    // drawn, or its descenders are cut.
    constexpr int kRoom = 1 << 20;
    const int line = fontMetrics()
                         .boundingRect(QRect(0, 0, kRoom, kRoom), Qt::TextSingleLine, ProcessNameText::isolated(m_name))
                         .height();
    const int height = std::max(int(std::ceil(metrics.height())), line);
    return { width + m.left() + m.right(), height + m.top() + m.bottom() };
}

QSize ProcessNameLabel::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    const QMargins m = contentsMargins();
    const int least = int(std::ceil(metrics.horizontalAdvance(QStringLiteral("MM\u2026MM"))));
    const QSize natural = sizeHint();
    return { std::min(natural.width(), least + m.left() + m.right()), natural.height() };
}

void ProcessNameLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ProcessNameLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        elide();
    }
}

void ProcessNameLabel::elide()
{
    const QFontMetricsF metrics(font());
    const qreal room = contentsRect().width();
    const QString whole = ProcessNameText::oneLine(m_name);
    m_elided = metrics.horizontalAdvance(whole) > room;
    setText(ProcessNameText::elided(m_name, metrics, room));
}
