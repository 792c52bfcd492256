#include "views/insight/InsightWidgets.h"

#include "views/kit/SymbolCatalog.h"
#include "views/insight/AIInsightPresenter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace InsightWidgets {

namespace {

void followColor(QWidget* widget, const ViewColor& color, std::initializer_list<QPalette::ColorRole> roles)
{
    const std::vector<QPalette::ColorRole> list(roles);
    const auto apply = [widget, color, list](bool dark) {
        QPalette palette = widget->palette();
        for (QPalette::ColorRole role : list)
            palette.setColor(role, color.resolve(dark));
        widget->setPalette(palette);
    };
    apply(ViewTheme::isDark(widget));
    ViewTheme::onAppearanceChange(widget, apply);
}

} // namespace

void setLabelColor(QLabel* label, const ViewColor& color)
{
    followColor(label, color, { QPalette::WindowText, QPalette::Text });
}

void setButtonColor(QWidget* button, const ViewColor& color)
{
    followColor(button, color, { QPalette::ButtonText });
}

QLabel* label(const QString& text, const QFont& font, const ViewColor& color, QWidget* parent, bool wrap)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(wrap);
    if (wrap)
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setLabelColor(label, color);
    return label;
}

} // namespace InsightWidgets

InsightSymbolView::InsightSymbolView(const QString& symbol, double points, const ViewColor& color, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_points(points), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void InsightSymbolView::setSymbol(const QString& symbol, const ViewColor& color)
{
    m_symbol = symbol;
    m_color = color;
    update();
}

QSize InsightSymbolView::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(m_points));
    return QSize(side, side);
}

void InsightSymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolCatalog::paint(painter, m_symbol, QRectF(rect()), ViewTheme::color(this, m_color));
}

InsightTile::InsightTile(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSize, kSize);
}

void InsightTile::setSymbol(const QString& symbol, const ViewColor& color)
{
    m_symbol = symbol;
    m_text.clear();
    m_color = color;
    update();
}

void InsightTile::setText(const QString& text, const ViewColor& color)
{
    m_text = text;
    m_symbol.clear();
    m_color = color;
    update();
}

void InsightTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewTheme::color(this, m_color, 0.12));
    painter.drawRoundedRect(QRectF(rect()), 18, 18);
    const QColor tint = ViewTheme::color(this, m_color);
    if (!m_symbol.isEmpty()) {
        SymbolCatalog::paint(painter, m_symbol, QRectF(24, 24, 32, 32), tint);
        return;
    }
    painter.setFont(ViewTheme::font(32, QFont::Bold, ViewTheme::FontDesign::rounded));
    painter.setPen(tint);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

InsightDivider::InsightDivider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void InsightDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ViewTheme::color(this, NamedColor::Separator));
}

QVariant InertTextDocument::loadResource(int, const QUrl&)
{
    return {};
}

MarkdownParagraph::MarkdownParagraph(const QString& markdown, const ViewColor& color, QWidget* parent)
    : QWidget(parent), m_color(color)
{
    m_document.setDocumentMargin(0);
    m_document.setDefaultFont(ViewTheme::font(14));
    m_document.setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub
                                                                     | QTextDocument::MarkdownNoHTML));
    // Four points between lines.
    QTextCursor cursor(&m_document);
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(4, QTextBlockFormat::LineDistanceHeight);
        cursor.setBlockFormat(format);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_document.toPlainText());
}

QString MarkdownParagraph::plainText() const
{
    return m_document.toPlainText();
}

int MarkdownParagraph::heightForWidth(int width) const
{
    m_document.setTextWidth(std::max(1, width));
    return static_cast<int>(std::ceil(m_document.size().height()));
}

QSize MarkdownParagraph::sizeHint() const
{
    m_document.setTextWidth(-1);
    const double ideal = m_document.idealWidth();
    const int width = static_cast<int>(std::ceil(std::min(ideal, 600.0)));
    return QSize(width, heightForWidth(width));
}

QSize MarkdownParagraph::minimumSizeHint() const
{
    return QSize(80, heightForWidth(80));
}

void MarkdownParagraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_document.setTextWidth(width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, ViewTheme::color(this, m_color));
    context.palette.setColor(QPalette::Link, ViewTheme::color(this, NamedColor::Accent));
    context.clip = QRectF(rect());
    m_document.documentLayout()->draw(&painter, context);
}

MarkdownBlocksView::MarkdownBlocksView(const QString& text, const ViewColor& color, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (const QString& block : AIInsightPresenter::markdownBlocks(text))
        layout->addWidget(new MarkdownParagraph(block, color, this));
}

QList<MarkdownParagraph*> MarkdownBlocksView::paragraphs() const
{
    return findChildren<MarkdownParagraph*>(QString(), Qt::FindDirectChildrenOnly);
}
