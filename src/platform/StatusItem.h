#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>

class QAction;

// The application's item in the desktop's top bar: one button that shows a
// drawn title, reports clicks and the pointer entering and leaving, fades,
// and knows where it is on the screen. The menu-bar logic talks only to this
// port; the desktop backend is a small window of its own, tests use a fake.
//
// Everything runs on the main thread.
class StatusItem : public QObject {
    Q_OBJECT
public:
    enum class Click { left, right };
    // The curves of a fade: slow start, or slow end.
    enum class Timing { easeIn, easeOut };

    // The button's layer: filled, outlined and rounded behind the title.
    struct Chrome {
        QColor background;
        QColor border;
        double borderWidth = 0;
        double cornerRadius = 0;
        bool operator==(const Chrome&) const = default;
    };

    using QObject::QObject;
    ~StatusItem() override = default;

    // False when the item could not get a button: it then shows nothing and
    // reports nothing, and every setter does nothing.
    virtual bool hasButton() const = 0;

    // The title: a drawn image (logical size = pixel size / its device pixel
    // ratio), its plain text (one object-replacement character for each
    // picture in it) and its logical width.
    virtual void setTitle(const QImage& image, const QString& text, double width) = 0;
    virtual QString titleText() const = 0;
    virtual double titleWidth() const = 0;
    virtual void setChrome(const Chrome& chrome) = 0;

    // The item's width in the bar.
    virtual void setLength(double length) = 0;
    virtual double length() const = 0;

    // Opacity of the whole button, 0 to 1. animateAlpha() fades from the
    // current value and calls `finished` once, after the fade has ended (from
    // the event loop, never from inside setAlpha or animateAlpha).
    virtual void setAlpha(double alpha) = 0;
    virtual double alpha() const = 0;
    virtual void animateAlpha(double target, double seconds, Timing timing, std::function<void()> finished) = 0;

    // Plain text; never read as markup.
    virtual void setToolTip(const QString& text) = 0;
    virtual QString toolTip() const = 0;

    // A tool tip whose text is built only when it is about to show: the
    // source is asked then, and again on refreshToolTip() while it shows.
    // With a source, setToolTip() is not needed. A backend that cannot ask
    // at show time takes the text on every refresh.
    void setToolTipSource(std::function<QString()> source) { m_toolTipSource = std::move(source); }
    virtual void refreshToolTip()
    {
        if (m_toolTipSource)
            setToolTip(m_toolTipSource());
    }

    // While suppressed (the dashboard under the item is open) the tool tip
    // never shows: one showing hides at once and one about to show does not,
    // however the pointer came onto the button. Its text is kept all the same.
    virtual void setToolTipSuppressed(bool suppressed) { m_toolTipSuppressed = suppressed; }
    bool isToolTipSuppressed() const { return m_toolTipSuppressed; }

    // The button's rectangle in global screen coordinates; empty while the
    // button has no window on a screen.
    virtual QRectF screenRect() const = 0;
    // Pixels per logical unit on the button's screen.
    virtual qreal devicePixelRatio() const = 0;
    // The height of the bar the button sits in; the title is drawn this high.
    virtual double thickness() const = 0;

    // Whether the desktop asks applications to keep motion to a minimum.
    virtual bool prefersReducedMotion() const = 0;

    // The pointer was found away from the button although the desktop never
    // reported it leaving (a menu, a drag or another window held the pointer
    // meanwhile): the button drops what it shows while hovered, its tool tip.
    virtual void pointerLeftUnseen() { }

signals:
    // On the button's release, left or right.
    void clicked(StatusItem::Click click);
    void hoverEntered();
    void hoverExited();
    // The button's rectangle on the screen changed (a panel came or went,
    // the title changed its width, the screen changed).
    void screenRectChanged();

protected:
    std::function<QString()> m_toolTipSource;
    bool m_toolTipSuppressed = false;
};
