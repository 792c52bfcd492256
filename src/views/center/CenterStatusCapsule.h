#pragma once

#include "views/kit/AccessibleElement.h"
#include "common/NamedColor.h"

#include <QString>
#include <QWidget>

// The overview's status: a coloured dot and the status sentence on a capsule
// tinted with the same colour.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_sentence;
    NamedColor m_color = NamedColor::Green;
};
