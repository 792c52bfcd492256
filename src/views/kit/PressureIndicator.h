#pragma once

#include "views/kit/AccessibleElement.h"
#include "monitoring/MemoryPressureLevel.h"
#include "views/kit/ViewTheme.h"

#include <QString>
#include <QWidget>
#include <array>
#include <optional>

// The memory-pressure card: the level the system reports as text (or, while
// it has reported nothing, the counter estimate marked "Est. " with its
// percentage), a three-colour scale with a marker placed by the estimate,
// and a one-line explanation of where the text comes from. No action of its
// own; the dashboard wraps it in a button.
//
//     auto* pressure = new PressureIndicator;
//     pressure->setReadings(MemoryPressureLevel::unavailable, MemoryPressureLevel::warning, 62.4);
//
// The decisions are the static functions below; the widget only paints them.
class PressureIndicator : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    static constexpr std::array<MemoryPressureLevel, 3> kLevels {
        MemoryPressureLevel::normal, MemoryPressureLevel::warning, MemoryPressureLevel::critical
    };
    static constexpr std::array<double, 3> kWeights { 0.6, 0.25, 0.15 };
    static constexpr qreal kMarker = 13;
    static constexpr qreal kSegmentGap = 4;
    static constexpr qreal kPadding = 10;

    // The estimate as a whole number, halves away from zero; none when not finite.
    static std::optional<long long> roundedEstimate(double percentage);
    struct LevelText {
        QString text;
        NamedColor color;
    };
    static LevelText levelText(MemoryPressureLevel systemLevel, MemoryPressureLevel estimatedLevel,
                               double estimatedPercentage);
    // `systemName` names the running system ("Debian GNU/Linux"), which
    // reports the level.
    static QString explanation(MemoryPressureLevel systemLevel, const QString& systemName);
    static QString accessibilityLabel(MemoryPressureLevel systemLevel, MemoryPressureLevel estimatedLevel,
                                      double estimatedPercentage, const QString& systemName);
    // Left edge of the marker on a scale `scaleWidth` wide: linear in the
    // percentage, kept inside the scale (0 when not finite).
    static qreal markerX(double estimatedPercentage, qreal scaleWidth);
    // Widths of the three segments on a scale `scaleWidth` wide.
    static std::array<qreal, 3> segmentWidths(qreal scaleWidth);

    explicit PressureIndicator(QWidget* parent = nullptr);

    void setReadings(MemoryPressureLevel systemLevel, MemoryPressureLevel estimatedLevel, double estimatedPercentage);
    MemoryPressureLevel systemLevel() const { return m_system; }
    MemoryPressureLevel estimatedLevel() const { return m_estimated; }
    double estimatedPercentage() const { return m_percentage; }

    // Where the marker and the scale are drawn now (widget coordinates).
    QRectF scaleRect() const;
    QRectF markerRect() const;

    QSize sizeHint() const override;

    QString accessibleText() const override
    {
        return accessibilityLabel(m_system, m_estimated, m_percentage, m_systemName);
    }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF titleRowRect() const;

    QString m_systemName;
    MemoryPressureLevel m_system = MemoryPressureLevel::unavailable;
    MemoryPressureLevel m_estimated = MemoryPressureLevel::normal;
    double m_percentage = 0;
};
