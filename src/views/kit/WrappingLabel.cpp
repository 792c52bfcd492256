/*
 * Makes a wrapping plain-text label ask for its text's one-line width, measured with QLabel's own
 * spacing rules, and for the height at that width. The width is cached against every input it
 * depends on.
 */
#include "views/kit/WrappingLabel.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTextDocument>

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) { }

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { }

int WrappingLabel::oneLineWidth(const QLabel& label)
{
    // Measured as the label measures a text it does not wrap.
    const QFontMetrics metrics(label.font());
    // The huge box keeps the text from wrapping, so the width is that of its widest explicit line.
    const QRect text = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::TextExpandTabs, label.text());
    const QMargins contents = label.contentsMargins();
    int indent = label.indent();
    // A negative indent on a framed label becomes an x-width minus twice the margin; the indent
    // counts only for left or right alignment.
    if (indent < 0 && label.frameWidth() > 0)
        indent = metrics.horizontalAdvance(QLatin1Char('x')) - 2 * label.margin();
    const Qt::Alignment alignment = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    if (indent < 0 || !(alignment & (Qt::AlignLeft | Qt::AlignRight)))
        indent = 0;
    return text.width() + 2 * label.margin() + indent + contents.left() + contents.right();
}

QSize WrappingLabel::sizeHint() const
{
    const bool rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    if (!wordWrap() || rich || text().isEmpty())
        return QLabel::sizeHint();
    const QMargins contents = contentsMargins();
    // Remeasures only when the text, font, contents margins, margin, indent or alignment changed;
    // a width of -1 means nothing has been measured yet.
    if (m_line.width < 0 || m_line.text != text() || m_line.font != font() || m_line.contents != contents
        || m_line.margin != margin() || m_line.indent != indent() || m_line.alignment != alignment())
        m_line = { text(), font(), contents, margin(), indent(), alignment(), oneLineWidth(*this) };
    return { m_line.width, heightForWidth(m_line.width) };
}
