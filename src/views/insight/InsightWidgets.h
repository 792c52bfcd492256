#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include "views/insight/AnswerDocument.h"

#include <QLabel>
#include <QTextBrowser>
#include <QWidget>
#include <functional>

// Small pieces the AI insight window and the process insight page share.
namespace InsightWidgets {

// A plain-text label in a font and a named colour that follows the window's
// appearance. Outside text is never read as markup.
QLabel* label(const QString& text, const QFont& font, const ViewColor& color, QWidget* parent = nullptr,
              bool wrap = false);
// Gives an existing label a colour that follows the appearance.
void setLabelColor(QLabel* label, const ViewColor& color);
// Answer text in a label that can be selected and copied with the mouse and
// the keyboard, and is never edited: it draws no text cursor (the focus ring
// shows where the keyboard is).
QLabel* selectable(QLabel* label);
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

// An answer's text in one read-only document (AnswerDocument), as tall as
// the text at the width it is drawn at, with no scrolling of its own. The
// text can be selected and copied with the mouse and the keyboard; being
// read-only, it draws no text cursor. A link
// opens in the desktop's browser when it is clicked, and only then, and
// only when it is an http or https address; nothing is loaded otherwise.
class AnswerTextView : public QTextBrowser {
    Q_OBJECT
public:
    explicit AnswerTextView(const QString& markdown, const ViewColor& color = NamedColor::Primary,
                            QWidget* parent = nullptr);
    const AnswerDocument& answer() const { return *m_document; }
    // What a clicked link is handed to (the desktop's browser by default).
    void setLinkOpener(std::function<void(const QUrl&)> opener) { m_opener = std::move(opener); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // What a copy or a drag of the selection carries: its text and its
    // formatted text, of what is selected alone.
    QMimeData* createMimeDataFromSelection() const override;

private:
    void openLink(const QUrl& url);
    void revealCursor();

    AnswerDocument* m_document;
    std::function<void(const QUrl&)> m_opener;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};

// The answer's text and, when the answer is too long to show whole, a note
// under it that only its beginning is shown.
class MarkdownBlocksView : public QWidget {
    Q_OBJECT
public:
    // Longest answer shown whole; a longer one is cut between paragraphs.
    // Tables are dear to lay out, so fewer of them fit.
    static constexpr qsizetype kMaxParagraphs = 4000;
    static constexpr qsizetype kMaxTables = 100;
    static constexpr qsizetype kMaxCharacters = 160 * 1024;

    explicit MarkdownBlocksView(const QString& text, const ViewColor& color = NamedColor::Primary,
                                QWidget* parent = nullptr);
    AnswerTextView* textView() const { return m_text; }
    // The note under a cut answer; none when the answer is whole.
    QLabel* cutNote() const { return m_note; }

private:
    AnswerTextView* m_text;
    QLabel* m_note = nullptr;
};
