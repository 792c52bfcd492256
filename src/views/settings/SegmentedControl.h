#pragma once

#include <QStringList>
#include <QWidget>

// A row of exclusive segments, one of which (or none) is selected. Only a
// choice of the user's (a click, or an arrow key with the focus) emits
// activated(); setCurrentIndex() is silent.
class SegmentedControl final : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& texts, QWidget* parent = nullptr);

    QStringList texts() const { return m_texts; }
    void setTexts(const QStringList& texts);

    // -1 while no segment is selected.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

    QRect segmentRect(int index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int segmentAt(const QPoint& point) const;
    void choose(int index);

    QStringList m_texts;
    int m_current = -1;
    int m_pressed = -1;
};
