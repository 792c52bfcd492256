#pragma once

#include <QWidget>

// A plain container that fills itself with the window background colour of
// its appearance (light or dark, followed live). It is an ordinary parent of
// what it holds: pointer events reach its children as anywhere else.
//
//     auto* pane = new CenterBackground;
//     auto* layout = new QVBoxLayout(pane);
class CenterBackground : public QWidget {
    Q_OBJECT
public:
    explicit CenterBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
