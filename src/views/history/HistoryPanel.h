#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QWidget>
#include <optional>

// A rounded surface of the history screen: a fill and, optionally, a 1-point
// outline, each a colour at an opacity that follows the appearance. Put a
// layout on it for its contents.
class HistoryPanel : public QWidget {
    Q_OBJECT
public:
    HistoryPanel(ViewColor fill, std::optional<ViewColor> stroke, qreal cornerRadius, QWidget* parent = nullptr);

    void setColors(ViewColor fill, std::optional<ViewColor> stroke);
    const ViewColor& fill() const { return m_fill; }
    const std::optional<ViewColor>& stroke() const { return m_stroke; }
    qreal cornerRadius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ViewColor m_fill;
    std::optional<ViewColor> m_stroke;
    qreal m_radius;
};

// A shipped symbol drawn in one colour, centred in a fixed box. It stands
// beside a text that says what it shows: readers leave it out.
class HistorySymbol : public QWidget, public DecorativeElement {
    Q_OBJECT
public:
    HistorySymbol(const QString& name, const ViewColor& color, qreal points, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setSymbol(const QString& name, const ViewColor& color);
    const ViewColor& color() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    ViewColor m_color;
    qreal m_points;
};

// A filled circle of one colour (the severity dot, the recording dot).
class HistoryDot : public QWidget {
    Q_OBJECT
public:
    HistoryDot(const ViewColor& color, int diameter, QWidget* parent = nullptr);
    void setColor(const ViewColor& color);
    const ViewColor& color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ViewColor m_color;
};
