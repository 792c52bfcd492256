#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>

// A label of plain text that shrinks its font, down to a minimum scale, to
// fit its width (and its line limit), and only then cuts the text with an
// ellipsis. The text is never read as markup.
//
//     auto* value = new ShrinkToFitLabel;
//     value->setFont(ViewTheme::font(11, QFont::Bold, ViewTheme::FontDesign::rounded));
//     value->setColor(NamedColor::Green);
//     value->setMinimumScale(0.72);
//     value->setText(QStringLiteral("12.4 GB"));
//
// ShrinkToFitLabel::fit() is the pure decision, for tests and for pieces that
// paint text themselves. Assistive technologies read it as static text
// named by its whole text, whatever part of it is drawn; while the text is
// cut, its tool tip shows it whole (a tool tip given to the label otherwise
// is left as it is).
class ShrinkToFitLabel : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    struct Fit {
        double scale = 1.0;  // of the font's point size
        QStringList lines;   // what is drawn, one entry per line, ellipsis included
        bool truncated = false;
    };
    // The largest scale in [minimumScale, 1] at which the text fits `width`
    // in at most `maximumLines` lines (wrapped at word boundaries when more
    // than one); at the minimum scale the text is cut, the last line ending
    // in an ellipsis (or losing its middle with Qt::ElideMiddle).
    static Fit fit(const QString& text, const QFont& font, qreal width, int maximumLines, double minimumScale,
                   Qt::TextElideMode elideMode = Qt::ElideRight);
    static QFont scaled(const QFont& font, double scale);

    explicit ShrinkToFitLabel(QWidget* parent = nullptr);
    explicit ShrinkToFitLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    ViewColor color() const { return m_color; }
    void setColor(const ViewColor& color);

    double minimumScale() const { return m_minimumScale; }
    void setMinimumScale(double scale);

    int maximumLines() const { return m_maximumLines; }
    void setMaximumLines(int lines);

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    Qt::TextElideMode elideMode() const { return m_elideMode; }
    void setElideMode(Qt::TextElideMode mode);

    // What the label draws at its current width.
    Fit currentFit() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // With more than one line allowed, the height of the lines the text
    // takes at that width.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    QString accessibleText() const override { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // fit() for a text whose natural width is known (-1: measure it).
    static Fit fitMeasured(const QString& text, const QFont& font, qreal width, int maximumLines,
                           double minimumScale, Qt::TextElideMode elideMode, qreal textWidth);
    void textChanged();
    // The whole text as the tool tip while it is cut, none while it is not.
    void tipWhereCut();

    QString m_text;
    ViewColor m_color { NamedColor::Primary };
    double m_minimumScale = 1.0;
    int m_maximumLines = 1;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    mutable bool m_fitValid = false;
    mutable int m_fitWidth = -1;
    mutable Fit m_fit;
    mutable QSize m_sizeHint; // invalid until asked
    mutable qreal m_textWidth = -1; // of the text on one line, measured with the size hint
    mutable std::pair<int, int> m_heightForWidth { -1, 0 }; // the last width asked and its height
    QString m_cutTip; // the tool tip tipWhereCut() gave, empty when none
};
