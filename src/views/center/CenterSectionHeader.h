#pragma once

#include <QString>
#include <QWidget>

class TintedLabel;

// The heading above the Center's cards and panels: a title (15 points,
// semibold) over a subtitle (10 points, secondary colour), 2 points apart.
// Both texts are shown verbatim as plain text.
//
//     auto* header = new CenterSectionHeader(QStringLiteral("Live Activity"), subtitle);
//     header->setSubtitle(QStringLiteral("3 visible records"));
class CenterSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit CenterSectionHeader(const QString& title = {}, const QString& subtitle = {}, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QString subtitle() const;
    void setSubtitle(const QString& subtitle);

    TintedLabel* titleLabel() const { return m_title; }
    TintedLabel* subtitleLabel() const { return m_subtitle; }

private:
    TintedLabel* m_title;
    TintedLabel* m_subtitle;
};
