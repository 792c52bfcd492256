#pragma once

#include "views/kit/ContentButton.h"

class ShrinkToFitLabel;

// The status strip under the dashboard's header: an info tile, one sentence
// about the system (two lines at most) and a chevron, on a light blue
// rounded rectangle. The whole row is the button, named by its sentence;
// where the sentence is cut, its tool tip shows it whole over what a press
// does.
class DashboardStatusStrip final : public ContentButton {
    Q_OBJECT
public:
    explicit DashboardStatusStrip(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ShrinkToFitLabel* m_message = nullptr;
};
