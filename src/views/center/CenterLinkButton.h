#pragma once

#include <QAbstractButton>

// A button that reads as a link: its text in the accent colour, underlined
// while the pointer is over it, with the pointing-hand cursor and no frame.
// The text is plain text and is also the button's accessible name.
//
//     auto* more = new CenterLinkButton(QStringLiteral("View all incidents"));
//     connect(more, &QAbstractButton::clicked, ...);
class CenterLinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CenterLinkButton(const QString& text, QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovering = false;
};
