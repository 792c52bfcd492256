#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QString>
#include <QWidget>

// One shipped symbol, drawn at a point size in one colour and centred in its
// frame. A name that is not shipped draws nothing. Decorative: assistive
// technologies read the texts beside it.
class DashboardSymbol final : public QWidget, public DecorativeElement {
    Q_OBJECT
public:
    DashboardSymbol(const QString& name, double points, const ViewColor& color, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    ViewColor color() const { return m_color; }
    void setColor(const ViewColor& color);
    // The frame; the symbol's own size when not set.
    void setFrame(QSize size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    double m_points;
    ViewColor m_color;
    QSize m_frame;
};
