#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "common/NamedColor.h"

#include <QString>
#include <QWidget>

// The overview's status: a coloured dot and the status sentence on a capsule
// tinted with the same colour. Narrower than its sentence, the sentence
// wraps, and the capsule takes the height of its lines, up to its line
// limit: past that, the last line is cut with an ellipsis. The whole
// sentence stays in the tool tip and the accessible name.
//
// Its least width and the height of a given number of lines do not depend
// on the sentence, so a layout can give it a place that holds every
// sentence alike.
class CenterStatusCapsule final : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    static constexpr double tintOpacity = 0.11;

    explicit CenterStatusCapsule(QWidget* parent = nullptr);

    void setStatus(const QString& sentence, NamedColor color);
    QString sentence() const { return m_sentence; }
    QString accessibleText() const override { return m_sentence; }
    NamedColor color() const { return m_color; }

    // The most lines the sentence takes (at least one).
    int maximumLines() const { return m_maximumLines; }
    void setMaximumLines(int lines);
    // The capsule's height around `lines` lines of a sentence.
    static int heightOfLines(int lines);
    // The least width a layout gives the capsule beside other things: room
    // for a few words on a line, whatever the sentence.
    static int leastWidth();

    // What it draws at its width: the lines, the last one cut where the
    // sentence takes more than maximumLines().
    ShrinkToFitLabel::Fit shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The sentence's lines at the capsule's width `width`.
    const ShrinkToFitLabel::Fit& linesAt(int width) const;
    void sentenceChanged();

    QString m_sentence;
    NamedColor m_color = NamedColor::Green;
    int m_maximumLines = 2;
    mutable int m_fitWidth = -1; // the width m_fit was made for; -1 when stale
    mutable ShrinkToFitLabel::Fit m_fit;
};
