#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QPainter;

// A small tinted badge: an optional symbol and an optional plain text side by
// side, in one colour (or the text in a colour of its own), on a fill (by default the same colour at 15 %), shaped
// as a capsule or as a rounded rectangle.
//
//     auto* badge = new CapsuleBadge;
//     CapsuleBadge::Spec spec;
//     spec.symbol = QStringLiteral("exclamationmark.triangle.fill");
//     spec.text = QStringLiteral("CRITICAL");
//     spec.color = NamedColor::Red;
//     spec.font = ViewTheme::font(11, QFont::Bold);
//     spec.cornerRadius = 4;                     // none: a capsule
//     badge->setSpec(spec);
//
// A badge whose text changes (a live figure) keeps the room of a sample text,
// its widest realistic form, so that what stands beside and below it never
// follows the figure:
//
//     spec.text = QStringLiteral("CPU: 7.5%");
//     spec.room = { QStringLiteral("CPU: 999.9%") };   // as wide as this, whatever it says
//
// It then fills that width, its content at its leading edge; a longer text is
// cut with an ellipsis. A badge given less than its width cuts its text too
// (a layout may narrow it where its horizontal size policy lets it, as
// QSizePolicy::Maximum does). A cut badge shows its whole text in its tool
// tip (over a tip of its own) and gives it whole to readers.
//
// Pieces that paint themselves use CapsuleBadge::sizeFor() and paint().
class CapsuleBadge : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    struct Spec {
        QString symbol;                     // shipped symbol name; empty: none
        QString text;                       // plain text; empty: none
        ViewColor color { NamedColor::Secondary };
        std::optional<ViewColor> textColor; // none: `color`
        std::optional<ViewColor> fill;      // none: `color` at 15 %
        QFont font;                         // of the text
        double symbolPoints = 0;            // symbol size; 0: the font's size
        qreal paddingH = 8, paddingV = 4;
        qreal spacing = 4;                  // between symbol and text
        std::optional<qreal> cornerRadius;  // none: capsule (half the height)
        QStringList room;                   // texts the badge keeps the width of the widest of; none: its own text's
    };

    static QSizeF sizeFor(const Spec& spec);
    static void paint(QPainter& painter, const QRectF& rect, const Spec& spec, bool dark);

    explicit CapsuleBadge(QWidget* parent = nullptr);
    explicit CapsuleBadge(const Spec& spec, QWidget* parent = nullptr);

    const Spec& spec() const { return m_spec; }
    void setSpec(const Spec& spec);
    void setText(const QString& text);

    QSize sizeHint() const override;

    QString accessibleText() const override { return m_spec.text; }
    // The symbol and a letter of the text.
    QSize minimumSizeHint() const override;
    // Whether the text is cut at the badge's width.
    bool isCut() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the badge is drawn within the widget.
    QRectF drawnRect() const;

    Spec m_spec;
};
