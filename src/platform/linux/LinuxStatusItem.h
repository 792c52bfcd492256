#pragma once

#include "platform/StatusItem.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <memory>

class QScreen;
class QVariantAnimation;
class StatusItemToolTip;
class StatusItemWindow;
class X11Desktop;

// The status item on a Linux desktop: a small window of its own at the top
// right of the primary screen's work area (below a top panel), as wide as
// the title plus its margins, with real hover, clicks, fades and geometry.
// On X11 it is a dock window that reserves its strip of the screen, so that
// maximised windows stay clear of it.
class LinuxStatusItem final : public StatusItem {
    Q_OBJECT
public:
    // The height of the bar the item sits in.
    static constexpr int kBarHeight = 24;

    explicit LinuxStatusItem(QObject* parent = nullptr);
    ~LinuxStatusItem() override;

    bool hasButton() const override { return true; }
    void setTitle(const QImage& image, const QString& text, double width) override;
    QString titleText() const override { return m_titleText; }
    double titleWidth() const override { return m_titleWidth; }
    void setChrome(const Chrome& chrome) override;
    void setLength(double length) override;
    double length() const override { return m_length; }
    void setAlpha(double alpha) override;
    double alpha() const override { return m_alpha; }
    void animateAlpha(double target, double seconds, Timing timing, std::function<void()> finished) override;
    void setToolTip(const QString& text) override;
    QString toolTip() const override { return m_toolTipSource ? m_toolTipSource() : m_toolTip; }
    void refreshToolTip() override;
    void setToolTipSuppressed(bool suppressed) override;
    QRectF screenRect() const override;
    qreal devicePixelRatio() const override;
    double thickness() const override { return kBarHeight; }
    bool prefersReducedMotion() const override;
    void pointerLeftUnseen() override;

    // The window itself, for pictures of it.
    StatusItemWindow* window() const { return m_window.get(); }
    // The tool tip's window, and whether it is due to show after the delay.
    StatusItemToolTip* toolTipWindow() const { return m_toolTipWindow.get(); }
    bool isToolTipPending() const { return m_toolTipDelay.isActive(); }

private:
    void place();
    void placeSoon();
    // The part of the screen the other windows leave free.
    QRect workArea(QScreen* screen);
    void applyAlpha(double alpha);
    void stopFade();
    void reportMoveSoon();
    // The chrome as the window can show it: square corners where nothing
    // composes the window's transparent corners onto what lies behind.
    void applyChrome();
    void hideToolTip();

    std::unique_ptr<StatusItemWindow> m_window;
    std::unique_ptr<StatusItemToolTip> m_toolTipWindow;
    QTimer m_toolTipDelay;
    QString m_titleText;
    double m_titleWidth = 0;
    double m_length = 0;
    bool m_placed = false; // placed by setLength at least once
    bool m_placePending = false;
    bool m_moveReportPending = false;
    QRectF m_reportedRect;
    std::unique_ptr<X11Desktop> m_x11;
    Chrome m_chrome;
    bool m_squareCorners = false;
    double m_alpha = 1.0;
    QString m_toolTip;
    QPointer<QScreen> m_watchedScreen;
    QPointer<QVariantAnimation> m_fade;
    std::function<void()> m_fadeFinished;
};
