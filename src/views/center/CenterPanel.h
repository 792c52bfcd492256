#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;
class QVBoxLayout;

// The surface of the Center's cards and panels: 16 points of padding on
// every edge, the control background colour, corners of radius 13 and a
// 1-point outline in the separator colour; light and dark follow the
// widget's appearance. The panel sets no size of its own: whoever places it
// frames it.
//
//     auto* panel = new CenterPanel;
//     panel->contentLayout()->setSpacing(10);
//     panel->contentLayout()->addWidget(header);
//
// Pieces that paint the same surface themselves call paintSurface().
class CenterPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 16;
    static constexpr qreal kCornerRadius = 13;

    explicit CenterPanel(QWidget* parent = nullptr);

    // The vertical layout inside the padding (spacing 0 until set).
    QVBoxLayout* contentLayout() const { return m_layout; }

    // Fill and outline of one surface filling `rect`.
    static void paintSurface(QPainter& painter, const QRectF& rect, qreal cornerRadius, bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
};
