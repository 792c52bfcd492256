#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <optional>

// Three dots that bob in a wave while something loads: a row 16 points high
// of three 5-point circles, 4 points apart, in one colour. Each dot moves
// between +3 and −3 points with an ease-in-out curve of kHalfPeriod seconds
// that reverses forever, the dot of index i starting i × kStagger seconds
// after the row is first shown. The clock runs only while the row is
// visible.
//
//     auto* dots = new LoaderDots(NamedColor::Purple);
//
// Tests freeze the clock with setElapsedForTesting(seconds).
class LoaderDots : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    static constexpr double kHalfPeriod = 0.5;
    static constexpr double kStagger = 0.15;
    static constexpr double kTravel = 3.0;
    static constexpr double kDot = 5.0;
    static constexpr double kSpacing = 4.0;
    static constexpr double kHeight = 16.0;

    // Vertical offset in points of dot `index` `seconds` after the start.
    static double offsetAt(int index, double seconds);

    explicit LoaderDots(const ViewColor& color = NamedColor::Purple, QWidget* parent = nullptr);

    ViewColor color() const { return m_color; }

    // Read as an animation named "Loading".
    QAccessible::Role accessibleRole() const override { return QAccessible::Animation; }
    QString accessibleText() const override { return QStringLiteral("Loading"); }
    void setColor(const ViewColor& color);

    bool isAnimating() const { return m_timer.isActive(); }
    double elapsed() const;
    void setElapsedForTesting(double seconds);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ViewColor m_color;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_before = 0; // seconds run before the last start of the clock
    std::optional<double> m_frozen;
};
