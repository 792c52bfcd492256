/*
 * In-memory StatusItem for tests. Each setter stores its value in a public field that tests read
 * back. setTitle and setToolTip also count their calls, and setAlpha records every value in
 * alphaHistory. animateAlpha does not change the alpha; it queues the fade until finishFade ends
 * it. enter, exit, click and moveTo emit the base class's signals, so a test drives the controller
 * as a real item would. screenRect returns rect, thickness is fixed at 24 and the pixel ratio at
 * 1.
 */
#pragma once

#include "platform/StatusItem.h"

#include <deque>

// A status item in memory: it keeps what it is given, counts the commits of
// the title and holds each fade until the test finishes it.
class FakeStatusItem final : public StatusItem {
public:
    struct Fade {
        double target;
        double seconds;
        Timing timing;
        std::function<void()> finished;
    };

    bool hasButton() const override { return button; }
    void setTitle(const QImage& image, const QString& text, double width) override
    {
        titleImage = image;
        titleString = text;
        titleWidthValue = width;
        ++titleCommits;
    }
    QString titleText() const override { return titleString; }
    double titleWidth() const override { return titleWidthValue; }
    void setChrome(const Chrome& value) override { chrome = value; }
    void setLength(double value) override { lengthValue = value; }
    double length() const override { return lengthValue; }
    void setAlpha(double value) override
    {
        alphaValue = value;
        alphaHistory.push_back(value);
    }
    double alpha() const override { return alphaValue; }
    void animateAlpha(double target, double seconds, Timing timing, std::function<void()> finished) override
    {
        fades.push_back({ target, seconds, timing, std::move(finished) });
    }
    void setToolTip(const QString& text) override
    {
        toolTipText = text;
        ++toolTipSets;
    }
    QString toolTip() const override { return toolTipText; }
    QRectF screenRect() const override { return rect; }
    qreal devicePixelRatio() const override { return 1.0; }
    double thickness() const override { return 24; }
    bool prefersReducedMotion() const override { return reduceMotion; }
    void pointerLeftUnseen() override { ++unseenLeaves; }

    // Ends the oldest pending fade, as the event loop would.
    void finishFade()
    {
        // Call only while a fade is pending. Fades end oldest first, in the order animateAlpha
        // queued them.
        Fade fade = std::move(fades.front());
        fades.pop_front();
        // The alpha jumps straight to the target without going through setAlpha, so a finished
        // fade never shows up in alphaHistory.
        alphaValue = fade.target;
        // A fade may be queued with an empty callback, which is skipped here.
        if (fade.finished)
            fade.finished();
    }

    void enter() { emit hoverEntered(); }
    void exit() { emit hoverExited(); }
    void click(Click which) { emit clicked(which); }
    void moveTo(const QRectF& to)
    {
        // The rect is updated before the signal, so listeners that read screenRect see the new
        // rectangle.
        rect = to;
        emit screenRectChanged();
    }

    bool button = true;
    bool reduceMotion = false;
    QRectF rect { 1700, 0, 120, 24 };
    QImage titleImage;
    QString titleString;
    double titleWidthValue = 0;
    Chrome chrome;
    double lengthValue = 0;
    double alphaValue = 1.0;
    std::vector<double> alphaHistory;
    QString toolTipText;
    int titleCommits = 0;
    int toolTipSets = 0;
    int unseenLeaves = 0;
    std::deque<Fade> fades;
};
