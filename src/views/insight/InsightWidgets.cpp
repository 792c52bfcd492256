#include "views/insight/InsightWidgets.h"

#include "views/kit/SymbolCatalog.h"
#include "views/kit/WrappingLabel.h"
#include "views/insight/AIInsightPresenter.h"

#include "services/AnswerMarkdown.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>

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
    auto* label = new WrappingLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    // A wrapped label keeps the height-for-width policy that word wrap
    // gives it, so it is as tall as its text at the width it is drawn at,
    // and keeps to one line where it has the room.
    label->setWordWrap(wrap);
    setLabelColor(label, color);
    return label;
}

QLabel* selectable(QLabel* label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The label lays its text out in a document of its own once it can be
    // selected; a cursor drawn zero wide is no cursor. The label never
    // replaces that document's layout, so this holds for any later text.
    if (auto* document = label->findChild<QTextDocument*>())
        document->documentLayout()->setProperty("cursorWidth", 0);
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

AnswerTextView::AnswerTextView(const QString& markdown, const ViewColor& color, QWidget* parent)
    : QTextBrowser(parent), m_document(new AnswerDocument(this))
{
    m_document->setAnswer(markdown);
    // The widget's font becomes the document's default font on every font
    // change: keep them the same.
    setFont(m_document->defaultFont());
    setDocument(m_document);
    setOpenLinks(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines wrap at the text's width; a table too wide to fit is cut at the
    // edge rather than let the caret slide the whole answer sideways.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (maximum != 0)
            horizontalScrollBar()->setRange(0, 0);
    });
    setTabChangesFocus(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    // Selecting with the keyboard keeps a cursor position; a read-only text
    // does not draw it.
    setCursorWidth(0);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    connect(this, &QTextBrowser::anchorClicked, this, &AnswerTextView::openLink);
    connect(this, &QTextEdit::cursorPositionChanged, this, &AnswerTextView::revealCursor);

    const auto apply = [this, color](bool dark) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, color.resolve(dark));
        palette.setColor(QPalette::Link, ViewColor(NamedColor::Accent).resolve(dark));
        palette.setColor(QPalette::LinkVisited, ViewColor(NamedColor::Accent).resolve(dark));
        setPalette(palette);
    };
    apply(ViewTheme::isDark(this));
    ViewTheme::onAppearanceChange(this, apply);
}

int AnswerTextView::heightForWidth(int width) const
{
    width = std::max(1, width);
    if (width != m_measuredWidth) {
        m_document->setTextWidth(width);
        m_measuredWidth = width;
        m_measuredHeight = static_cast<int>(std::ceil(m_document->size().height()));
    }
    return m_measuredHeight;
}

QSize AnswerTextView::sizeHint() const
{
    const int width = m_measuredWidth > 0 ? m_measuredWidth : 400;
    return QSize(width, heightForWidth(width));
}

QSize AnswerTextView::minimumSizeHint() const
{
    return QSize(100, 0);
}

void AnswerTextView::paintEvent(QPaintEvent* event)
{
    // Drawn at the width it has, whatever width it was last measured at.
    if (m_document->textWidth() != viewport()->width())
        heightForWidth(viewport()->width());
    QTextBrowser::paintEvent(event);
}

void AnswerTextView::wheelEvent(QWheelEvent* event)
{
    // Nothing to scroll here: the page around scrolls.
    event->ignore();
}

QMimeData* AnswerTextView::createMimeDataFromSelection() const
{
    const AnswerDocument::Copy selected = m_document->copy(textCursor());
    auto* data = new QMimeData;
    data->setText(selected.text);
    data->setHtml(selected.html);
    return data;
}

void AnswerTextView::openLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && m_opener)
        m_opener(url);
}

void AnswerTextView::revealCursor()
{
    // Moving through the text with the keyboard keeps the caret in view of
    // the page's scroll area.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(ancestor)) {
            if (!scroll->widget() || !scroll->widget()->isAncestorOf(this))
                return;
            const QRect caret = cursorRect();
            const QPoint centre = viewport()->mapTo(scroll->widget(), caret.center());
            scroll->ensureVisible(centre.x(), centre.y(), 0, caret.height());
            return;
        }
    }
}

MarkdownBlocksView::MarkdownBlocksView(const QString& text, const ViewColor& color, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const AnswerMarkdown::Excerpt excerpt = AnswerMarkdown::excerpt(text, kMaxParagraphs, kMaxTables, kMaxCharacters);
    m_text = new AnswerTextView(excerpt.text, color, this);
    m_text->setObjectName(QStringLiteral("answer.text"));
    layout->addWidget(m_text);
    if (excerpt.cut) {
        QFont font = ViewTheme::font(13);
        font.setItalic(true);
        m_note = InsightWidgets::label(AIInsightPresenter::cutAnswerNote(), font, NamedColor::Secondary, this, true);
        m_note->setObjectName(QStringLiteral("answer.cutNote"));
        layout->addWidget(m_note);
    }
}
