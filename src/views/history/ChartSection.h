#pragma once

#include "views/kit/ViewTheme.h"

#include <QWidget>

class QLabel;
class HistorySymbol;

// The titled card around one history chart: a header of a symbol and a title
// in the section's colour over the content, 160 points high, on a faint
// rounded surface.
class ChartSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kContentHeight = 160;

    ChartSection(const QString& title, const QString& icon, const ViewColor& color, QWidget* content,
                 QWidget* parent = nullptr);

    QString title() const;
    QString icon() const;
    QWidget* content() const { return m_content; }

private:
    QLabel* m_title;
    HistorySymbol* m_icon;
    QWidget* m_content;
};
