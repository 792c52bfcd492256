#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/StyledText.h"
#include "views/kit/ViewTheme.h"

#include <QStringList>
#include <QWidget>
#include <optional>

// The small card of the dashboard's middle row: a caption, an icon with
// optional status symbols on its corner, a value (plain or styled, shrinking
// to 65 % before it is cut), and optionally an accent pill, a S.M.A.R.T.
// badge, a detail line and a thin progress bar, on the card surface (radius
// 12). It knows nothing of what it shows and has no action; it fills the
// width and height its layout gives it, content centred, so cards in a row
// line up. Assistive technologies read the card as one element: its
// label, value, badges and detail, in that order.
//
//     MetricCard::Content disk;
//     disk.icon = QStringLiteral("internaldrive");
//     disk.iconColor = NamedColor::Blue;
//     disk.value = QStringLiteral("201 GB");
//     disk.label = QStringLiteral("Disk");
//     disk.progress = 0.6;
//     auto* card = new MetricCard(disk);
//     card->setContent(updated);                 // live values, in place
class MetricCard : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    struct Content {
        QString icon;
        ViewColor iconColor { NamedColor::Blue };
        QString value;
        QString label;
        int valueLineLimit = 1;
        std::optional<StyledText> attributedValue;  // replaces `value`; keeps its own fonts and colours
        QStringList statusSymbols;
        std::optional<ViewColor> statusSymbolColor; // none: iconColor
        std::optional<QString> accent;
        std::optional<QString> detail;
        ViewColor detailColor { NamedColor::Secondary };
        std::optional<double> progress;
        ViewColor progressColor { NamedColor::Blue };
        bool showSmartVerified = false;
        bool showSmartFailing = false;
    };

    enum class Row { caption, value, accent, smartBadge, detail, progress };
    enum class SmartBadge { none, verified, failing };

    static constexpr double kValueMinimumScale = 0.65;

    // The rows shown, top to bottom.
    static QList<Row> rows(const Content& content);
    // What the card reads as: its texts top to bottom, joined by ", ".
    static QString accessibilityLabel(const Content& content);
    static SmartBadge smartBadge(bool verified, bool failing);
    // Filled share of the bar: 0 for none, NaN or 0 and below, capped at 1.
    static double barFraction(std::optional<double> progress);

    explicit MetricCard(QWidget* parent = nullptr);
    explicit MetricCard(const Content& content, QWidget* parent = nullptr);

    const Content& content() const { return m_content; }
    void setContent(const Content& content);

    // The scale the value is drawn at now (1 to 0.65).
    double valueScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString accessibleText() const override { return accessibilityLabel(m_content); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal rowHeight(Row row, qreal width) const;
    qreal valueWidth(qreal width) const;
    qreal contentHeight(qreal width) const;

    Content m_content;
};
