#pragma once

#include "views/kit/ViewTheme.h"

#include <QAbstractButton>

// A small borderless button of the dashboard: a symbol and a title side by
// side in one colour, on a fill clipped to a rounded rectangle.
class DashboardPillButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        double symbolPoints = 10;
        QFont font;
        ViewColor foreground;
        ViewColor fill;
        double cornerRadius = 6;
        QMargins padding { 10, 4, 10, 4 };
        double spacing = 4;
    };

    DashboardPillButton(const QString& title, const Look& look, QWidget* parent = nullptr);

    // The title as shown (text() holds it with its ampersands doubled, so
    // that none is taken for a mnemonic and assistive technologies read it
    // as shown).
    QString title() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    Look m_look;
};
