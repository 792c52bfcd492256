#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

// Small pieces the AI insight window and the process insight page share.
namespace InsightWidgets {

// A plain-text label in a font and a named colour that follows the window's
// appearance. Outside text is never read as markup.
QLabel* label(const QString& text, const QFont& font, const ViewColor& color, QWidget* parent = nullptr,
              bool wrap = false);
// Gives an existing label a colour that follows the appearance.
void setLabelColor(QLabel* label, const ViewColor& color);
// The same for a button's text.
void setButtonColor(QWidget* button, const ViewColor& color);

} // namespace InsightWidgets

// One shipped symbol, tinted, centred in its own square.
class InsightSymbolView : public QWidget, public DecorativeElement {
    Q_OBJECT
public:
    InsightSymbolView(const QString& symbol, double points, const ViewColor& color, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, const ViewColor& color);
    const QString& symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_points;
    ViewColor m_color;
};

// The 80-point tile that heads both pages: a rounded square in the colour at
// 12 %, with a symbol or a short text on it in the colour.
class InsightTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 80;
    explicit InsightTile(QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, const ViewColor& color);
    void setText(const QString& text, const ViewColor& color);
    const QString& text() const { return m_text; }
    const QString& symbol() const { return m_symbol; }
    const ViewColor& color() const { return m_color; }
    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_text;
    ViewColor m_color;
};

// A one-point horizontal rule in the separator colour.
class InsightDivider : public QWidget, public DecorativeElement {
    Q_OBJECT
public:
    explicit InsightDivider(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(1, 1); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A document that never loads anything it refers to (images, style sheets).
class InertTextDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// One paragraph of an answer drawn from markdown: raw HTML is left as text,
// nothing is loaded and links are not followed. 14 points with 4 points
// between lines, wrapping to its full height.
class MarkdownParagraph : public QWidget {
    Q_OBJECT
public:
    explicit MarkdownParagraph(const QString& markdown, const ViewColor& color = NamedColor::Primary,
                               QWidget* parent = nullptr);
    // The text as drawn (markup removed).
    QString plainText() const;
    const QTextDocument& document() const { return m_document; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable InertTextDocument m_document;
    ViewColor m_color;
};

// The paragraphs of an answer, 12 points apart.
class MarkdownBlocksView : public QWidget {
    Q_OBJECT
public:
    explicit MarkdownBlocksView(const QString& text, const ViewColor& color = NamedColor::Primary,
                                QWidget* parent = nullptr);
    QList<MarkdownParagraph*> paragraphs() const;
};
