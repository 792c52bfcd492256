#pragma once

#include "views/kit/AccessibleElement.h"
#include "common/NamedColor.h"

#include <QString>
#include <QWidget>
#include <utility>

// The overview's status: a coloured dot and the status sentence on a capsule
// tinted with the same colour. Narrower than its sentence, the sentence
// wraps and the capsule takes the height of its lines.
class CenterStatusCapsule final : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    static constexpr double tintOpacity = 0.11;

    explicit CenterStatusCapsule(QWidget* parent = nullptr);

    void setStatus(const QString& sentence, NamedColor color);
    QString sentence() const { return m_sentence; }
    QString accessibleText() const override { return m_sentence; }
    NamedColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where the sentence starts, past the padding and the dot.
    static qreal textLeft();

    QString m_sentence;
    NamedColor m_color = NamedColor::Green;
    mutable std::pair<int, int> m_heightForWidth { -1, 0 }; // the last width asked and its height
};
