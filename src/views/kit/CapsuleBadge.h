#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QFont>
#include <QRectF>
#include <QString>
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
// Pieces that paint themselves use CapsuleBadge::sizeFor() and paint().
//
// Given less width than its text needs (a layout may narrow it where its
// horizontal size policy lets it, as QSizePolicy::Maximum does), it cuts the
// text with an ellipsis, and its tool tip shows the whole text over the tip
// it was given.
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
    };

    static QSizeF sizeFor(const Spec& spec);
    static void paint(QPainter& painter, const QRectF& rect, const Spec& spec, bool dark);

    explicit CapsuleBadge(QWidget* parent = nullptr);
    explicit CapsuleBadge(const Spec& spec, QWidget* parent = nullptr);

    const Spec& spec() const { return m_spec; }
    void setSpec(const Spec& spec);
    void setText(const QString& text);

    QSize sizeHint() const override;
    // The symbol and a letter or two of the text.
    QSize minimumSizeHint() const override;
    // Whether the text is drawn cut.
    bool isCut() const { return width() < sizeHint().width(); }

    QString accessibleText() const override { return m_spec.text; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Spec m_spec;
};
