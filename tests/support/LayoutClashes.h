#pragma once

#include <QLabel>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace testsupport {

// What of `widgets` does not sit apart and whole under `area`, each
// described: two of them whose rectangles share a pixel, one reaching past
// the edge of `area`, and a text narrower than its one line that does not
// wrap, or wraps into less height than its lines need. Hidden widgets are
// passed over.
inline QStringList layoutClashes(const QWidget* area, const std::vector<const QWidget*>& widgets)
{
    QStringList clashes;
    const auto name = [](const QWidget* widget) {
        QString what = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                      : widget->objectName();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            what += QStringLiteral(" \"") + label->text() + QStringLiteral("\"");
        return what;
    };
    const auto rectOf = [area](const QWidget* widget) {
        return QRect(widget->mapTo(area, QPoint(0, 0)), widget->size());
    };
    std::vector<const QWidget*> shown;
    for (const QWidget* widget : widgets)
        if (widget && widget->isVisibleTo(area))
            shown.push_back(widget);
    for (size_t i = 0; i < shown.size(); ++i) {
        const QRect at = rectOf(shown[i]);
        if (!area->rect().contains(at))
            clashes << name(shown[i]) + QStringLiteral(" reaches past the edge");
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (at.intersects(rectOf(shown[j])))
                clashes << name(shown[i]) + QStringLiteral(" lies over ") + name(shown[j]);
        if (const auto* label = qobject_cast<const QLabel*>(shown[i]); label && !label->text().isEmpty()) {
            const int line = label->fontMetrics().horizontalAdvance(label->text())
                + label->contentsMargins().left() + label->contentsMargins().right();
            if (label->wordWrap() ? label->height() < label->heightForWidth(label->width())
                                  : label->width() < line)
                clashes << name(label) + QStringLiteral(" is cut");
        }
    }
    return clashes;
}

} // namespace testsupport
