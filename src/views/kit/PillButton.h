#pragma once

#include "views/kit/ViewTheme.h"

#include <QAbstractButton>
#include <QFont>
#include <optional>

// A plain button without a bezel: an optional symbol and an optional plain
// text, 4 points apart, in one colour, on an optional fill with rounded
// corners. Clicks, keyboard, tool tip and accessible name are
// QAbstractButton's.
//
//     auto* stop = new PillButton(QStringLiteral("stop.fill"), QStringLiteral("Stop"));
//     stop->setForeground(NamedColor::White);
//     stop->setFill(ViewColor(NamedColor::Red, 0.78));
//     stop->setPadding(8, 4);
//     connect(stop, &QAbstractButton::clicked, ...);
class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PillButton(const QString& symbol = {}, const QString& text = {}, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    void setForeground(const ViewColor& color);
    ViewColor foreground() const { return m_foreground; }
    void setFill(std::optional<ViewColor> fill);
    std::optional<ViewColor> fill() const { return m_fill; }
    void setLabelFont(const QFont& font);
    QFont labelFont() const { return m_font; }
    // Symbol size in points; 0: the label font's size.
    void setSymbolPoints(double points);
    void setPadding(qreal horizontal, qreal vertical);
    void setCornerRadius(qreal radius);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double symbolSize() const;

    QString m_symbol;
    ViewColor m_foreground { NamedColor::Accent };
    std::optional<ViewColor> m_fill;
    QFont m_font;
    double m_symbolPoints = 0;
    qreal m_paddingH = 0, m_paddingV = 0;
    qreal m_radius = 6;
};
