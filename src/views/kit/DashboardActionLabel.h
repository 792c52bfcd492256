#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QWidget>
#include <optional>

// The label of a dashboard footer button: a symbol (12 points, coloured)
// and a title side by side, with an optional smaller second line; centred
// in all the width it is given. The footer supplies the button around it
// (the label lets mouse events through to it).
//
//     auto* label = new DashboardActionLabel(QStringLiteral("gearshape"), NamedColor::Gray, QStringLiteral("Settings"));
class DashboardActionLabel : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    DashboardActionLabel(const QString& icon, const ViewColor& color, const QString& title,
                         std::optional<QString> subtitle = std::nullopt, QWidget* parent = nullptr);

    void setValues(const QString& icon, const ViewColor& color, const QString& title, std::optional<QString> subtitle);
    QString title() const { return m_title; }
    std::optional<QString> subtitle() const { return m_subtitle; }

    QString accessibleText() const override { return m_subtitle ? m_title + QLatin1Char(' ') + *m_subtitle : m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    ViewColor m_color;
    QString m_title;
    std::optional<QString> m_subtitle;
};
