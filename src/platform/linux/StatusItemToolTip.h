#pragma once

#include <QRasterWindow>
#include <QString>

// The small window that shows the status item's tool tip: plain text on the
// desktop's tool-tip colours, never read as markup.
class StatusItemToolTip final : public QRasterWindow {
    Q_OBJECT
public:
    StatusItemToolTip();

    void setText(const QString& text);
    QString text() const { return m_text; }
    // Shows the tip just below the anchor (global coordinates), kept on the screen.
    void showBelow(const QRect& anchor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize textSize() const;

    QString m_text;
};
