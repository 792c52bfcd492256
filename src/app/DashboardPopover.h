#pragma once

#include "settings/AppTheme.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

// The popover under the status item: a frameless window anchored below the
// item that holds one content view. It closes when it loses the focus, when
// the user clicks anywhere outside it (clicks on the anchor are left to the
// status item, which toggles it), or through performClose().
class DashboardPopover final : public QWidget {
    Q_OBJECT
public:
    explicit DashboardPopover(QWidget* parent = nullptr);
    ~DashboardPopover() override;

    bool isShown() const { return isVisible(); }

    // Replaces the content; the previous content is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    void setContentSize(const QSizeF& size);
    QSizeF contentSize() const { return m_contentSize; }

    // Shows the popover below the anchor (global coordinates), kept on the
    // anchor's screen.
    void showRelativeTo(const QRectF& anchor);
    // Closes the popover when it is shown; didClose() follows.
    void performClose();

    // The appearance of the popover and its content.
    void setTheme(AppTheme theme);

    // Where the popover goes for an anchor on a screen (global coordinates).
    static QRect placement(const QRectF& anchor, const QSizeF& size, const QRect& screenArea);

signals:
    void didClose();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool ownsWidget(const QWidget* widget) const;

    QPointer<QWidget> m_content;
    QSizeF m_contentSize;
    QRectF m_anchor;
};
