#pragma once

#include <QWidget>

class QLabel;

// The stand-in content of a window or the popover whose own view is not
// there yet: its name in the middle and one line of detail below.
class PlaceholderView final : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderView(const QString& heading, const QString& detail = {}, QWidget* parent = nullptr);

    QString heading() const;
    QString detail() const;
    void setDetail(const QString& detail);

private:
    QLabel* m_heading;
    QLabel* m_detail;
};
