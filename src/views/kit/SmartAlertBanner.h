#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

class PillButton;
class ShrinkToFitLabel;
class QHBoxLayout;

// The dashboard's one-row banner for the active smart alert: icon, title
// (one line) and message (two lines), then a red Stop button when there is a
// stop action, a detail button when there is a detail action, and the
// dismiss button, always. Icon, background (10 %) and border (30 %) follow
// `color`. Title and message are outside text, shown as plain text.
//
//     SmartAlertBanner::Content alert;
//     alert.title = monitor.activeAlertTitle...;
//     alert.onStop = [] { ... };            // absent: no Stop button
//     alert.onDismiss = [] { ... };
//     auto* banner = new SmartAlertBanner(alert);
//
// Each action runs once per click, on the main thread; the banner never
// changes the alert itself. A banner on its way out (leave()) takes no more
// clicks until it is given new content.
class SmartAlertBanner : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString message;
        QString systemImage;
        ViewColor color { NamedColor::Orange };
        std::optional<QString> stopHelp;
        std::function<void()> onStop;
        QString detailTitle;
        std::optional<QString> viewHelp;
        std::function<void()> onView;
        std::function<void()> onDismiss;
    };

    explicit SmartAlertBanner(QWidget* parent = nullptr);
    explicit SmartAlertBanner(const Content& content, QWidget* parent = nullptr);

    // New content makes the banner take clicks again.
    void setContent(const Content& content);
    const Content& content() const { return m_content; }

    // An alert named by its title that holds its texts and buttons.
    QAccessible::Role accessibleRole() const override { return QAccessible::AlertMessage; }
    QString accessibleText() const override { return m_content.title; }
    bool accessibleCombinesChildren() const override { return false; }

    // The banner is leaving: no button runs its action any more, and the
    // pointer goes through it to what lies behind.
    void leave();
    bool isLeaving() const { return m_leaving; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void run(const std::function<void()>& action);

    Content m_content;
    bool m_leaving = false;
    QWidget* m_icon;
    ShrinkToFitLabel* m_title;
    ShrinkToFitLabel* m_message;
    PillButton* m_stop;
    PillButton* m_view;
    PillButton* m_dismiss;
    QPixmap m_surface;
    QColor m_surfaceFill;
    QColor m_surfaceBorder;
};
