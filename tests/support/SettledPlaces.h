#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <functional>
#include <optional>

namespace testsupport {

// Where `widgets` lie in `frame` (position and size), once `ready` holds and
// the layouts have settled: the same places two looks running, with the
// pending layout requests handled between looks. None when that does not
// come within five seconds.
inline std::optional<QList<QRect>> settledPlaces(const QWidget* frame, const QList<const QWidget*>& widgets,
                                                 const std::function<bool()>& ready)
{
    const auto places = [&] {
        QList<QRect> rects;
        for (const QWidget* widget : widgets)
            rects.append(QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size()));
        return rects;
    };
    std::optional<QList<QRect>> last;
    const bool settled = QTest::qWaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!ready()) {
            last.reset();
            return false;
        }
        const QList<QRect> now = places();
        const bool steady = last == now;
        last = now;
        return steady;
    }, 5000);
    return settled ? last : std::nullopt;
}

} // namespace testsupport
