#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"
#include "views/kit/WrappingLabel.h"

#include <QLabel>
#include <vector>

// A label of plain text in one of the view colours, at a size in points,
// that follows the window's light or dark appearance. Wrapped, it asks for
// its text on one line and wraps only where it is given less (WrappingLabel).
//
//     auto* note = new TintedLabel(text, 10, QFont::Medium, NamedColor::Secondary);
//     note->setWordWrap(true);
class TintedLabel : public WrappingLabel {
    Q_OBJECT
public:
    explicit TintedLabel(const QString& text = {}, double points = 13, QFont::Weight weight = QFont::Normal,
                         ViewColor color = NamedColor::Primary,
                         ViewTheme::FontDesign design = ViewTheme::FontDesign::standard, QWidget* parent = nullptr);

    ViewColor color() const { return m_color; }
    void setColor(const ViewColor& color);

    // A wrapped label's height at a width, remembered for the last few
    // widths while text, font and margins stay: a layout pass asks it
    // several times, and each answer lays the whole text out.
    int heightForWidth(int width) const override;

    // Wraps the text like setWordWrap(true) and also breaks a word that is
    // wider than the label (a long process name, a path): the label then
    // fits any width, and no word of it runs past its edge.
    void setWrapAnywhere(bool on);
    bool wrapsAnywhere() const { return m_wrapAnywhere; }

    // Broken anywhere, the label makes do with a few letters' width.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColor(bool dark);
    // The text's height when broken at `width`, margins included.
    int wrappedHeight(int width) const;
    bool breaksAnywhere() const { return m_wrapAnywhere && wordWrap(); }

    struct Measured {
        int width;
        QString text;
        QFont font;
        QMargins contents;
        int margin;
        int indent;
        int height;
    };

    ViewColor m_color;
    bool m_wrapAnywhere = false;
    mutable std::vector<Measured> m_measured;
};

// Links in the symbols these views ship of their own (the resources live in
// a static library). Safe to call any number of times.
void ensureIncidentSymbols();

// A one-point horizontal line in the separator colour.
class SeparatorLine : public QWidget, public DecorativeElement {
    Q_OBJECT
public:
    explicit SeparatorLine(QWidget* parent = nullptr);
    QSize sizeHint() const override { return { 1, 1 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One shipped symbol drawn in a view colour, centred in a fixed box; draws
// nothing for a name that is not shipped.
class SymbolView : public QWidget, public DecorativeElement {
    Q_OBJECT
public:
    explicit SymbolView(const QString& symbol = {}, double points = 14, ViewColor color = NamedColor::Primary,
                        QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    ViewColor color() const { return m_color; }
    void setColor(const ViewColor& color);
    // The box; the symbol is drawn at `points` inside it.
    void setBoxWidth(int width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_points;
    ViewColor m_color;
    int m_boxWidth = 0;
};
