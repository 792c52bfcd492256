#pragma once

#include "settings/AppTheme.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QScrollArea;
class QScrollBar;

// The popover under the status item: a frameless window anchored below the
// item that holds one content view. It closes when it loses the focus, when
// the user clicks anywhere outside it (clicks on the anchor are left to the
// status item, which toggles it), on Escape, or through performClose().
//
// The content always gets at least the height it needs at the popover's
// width: a popover lower than that scrolls it, never squeezes it.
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

    // The height `content` needs at `width`: its height for that width, else
    // its size hint; never less than its minimum.
    static int fittingHeight(const QWidget* content, int width);
    // How far the content is scrolled, and how far it can be.
    QScrollBar* verticalScrollBar() const;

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
    // The content asked for a new layout (sections came or went, it was
    // built again): the height it needs may have changed.
    void contentLayoutChanged();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool ownsWidget(const QWidget* widget) const;
    // Gives the content the viewport's width and at least its fitting height.
    void layoutContent();
    void placeScrollBar();
    void scheduleContentLayoutCheck();

    QScrollArea* m_scroll = nullptr;
    // Drawn over the content's right edge, so the content keeps the whole width.
    QScrollBar* m_scrollBar = nullptr;
    bool m_layoutCheckPending = false;
    bool m_closing = false;
    QPointer<QWidget> m_content;
    QSizeF m_contentSize;
    QRectF m_anchor;
};
