#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QWidget>

// One figure of the memory breakdown line: a coloured value (shrinking to
// 72 % before it is cut) over a secondary caption (shrinking to 80 %), both
// centred; it takes all the width it is given, so the figures of one line
// share it.
//
//     auto* wired = new MemoryStatView(QStringLiteral("Wired"), QStringLiteral("2.1 GB"), NamedColor::Orange);
class MemoryStatView : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    static constexpr double kValueMinimumScale = 0.72;
    static constexpr double kLabelMinimumScale = 0.8;

    MemoryStatView(const QString& label, const QString& value, const ViewColor& color, QWidget* parent = nullptr);

    void setValues(const QString& label, const QString& value, const ViewColor& color);
    QString label() const { return m_label; }
    QString value() const { return m_value; }

    QString accessibleText() const override { return m_label + QLatin1Char(' ') + m_value; }

    // Scales the texts are drawn at now.
    double valueScale() const;
    double labelScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QString m_value;
    ViewColor m_color;
};
