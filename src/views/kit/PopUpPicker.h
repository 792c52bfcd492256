#pragma once

#include <QComboBox>
#include <QElapsedTimer>

// The desktop's pop-up menu button for choosing one entry of a list. Only a
// choice made in its open list (or with the keyboard while it has the focus)
// changes it: a wheel turn over the closed button goes on to what lies
// behind it, so a page under the pointer scrolls instead, and the wheel
// never takes the focus. Its keyboard focus shows as the same ring as the
// other controls'. Its open list is read from the entry it shows, as
// readers land in it, and a choice changed with the keyboard while the list
// is closed is said as it changes, once, whether an arrow or a letter
// changed it. Every view's drop-down is one of these.
//
//     auto* range = new PopUpPicker;
//     range->addItems({ "Last 24 Hours", "Last 7 Days" });
//     connect(range, &QComboBox::activated, ...);
class PopUpPicker : public QComboBox {
    Q_OBJECT
public:
    explicit PopUpPicker(QWidget* parent = nullptr);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void chooseByTyping(const QString& typed);

    QString m_typed;
    QElapsedTimer m_lastTyped;
};
