#include "views/kit/SegmentedStyle.h"

#include "views/kit/StandardAccessibility.h"
#include "views/kit/ViewTheme.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

namespace SegmentedStyle {

namespace {

// A colour laid over the window background, made opaque, so that the picker
// looks the same over any card it sits on.
QColor over(NamedColor color, double opacity, bool dark)
{
    return ViewTheme::over(ViewTheme::color(color, dark, opacity), ViewTheme::color(NamedColor::WindowBackground, dark));
}

} // namespace

Colors colors(bool dark)
{
    // The selected segment stands a clear step lighter than the track in
    // both appearances: white on a grey track, mid grey on a dark one.
    return Colors {
        dark ? over(NamedColor::Primary, 0.08, true) : over(NamedColor::Primary, 0.12, false),
        dark ? QColor(0x63, 0x63, 0x66) : QColor(Qt::white),
        ViewTheme::color(NamedColor::Primary, dark, 0.15),
        ViewTheme::color(NamedColor::Primary, dark),
    };
}

QString styleSheet(bool dark)
{
    const Colors c = colors(dark);
    return QStringLiteral("QAbstractButton { color: %1; background: %2; border: 1px solid %3; padding: 2px 6px; }"
                          "QAbstractButton:checked { background: %4; font-weight: 600; }"
                          "QAbstractButton[segment=\"middle\"], QAbstractButton[segment=\"last\"] { border-left: none; }"
                          "QAbstractButton[segment=\"first\"] { border-top-left-radius: 6px; "
                          "border-bottom-left-radius: 6px; }"
                          "QAbstractButton[segment=\"last\"] { border-top-right-radius: 6px; "
                          "border-bottom-right-radius: 6px; }")
        .arg(c.text.name(QColor::HexArgb), c.track.name(QColor::HexArgb), c.border.name(QColor::HexArgb),
             c.selected.name(QColor::HexArgb));
}

void apply(QWidget* picker, const QList<QAbstractButton*>& segments)
{
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const char* position = i == 0 ? "first" : i + 1 == segments.size() ? "last" : "middle";
        segments[i]->setProperty("segment", QString::fromLatin1(position));
        // One choice of several: read as a radio button of the picker.
        segments[i]->setAutoExclusive(true);
        StandardAccessibility::setSegmentOfPicker(segments[i]);
    }
    // The style sheet goes on the segments, never on the picker: a widget
    // with a style sheet keeps the palette it was polished with, so a picker
    // that had one would never see its window change theme. The picker keeps
    // the palette of its window and tells the segments.
    QList<QPointer<QAbstractButton>> kept(segments.begin(), segments.end());
    const auto style = [kept](bool dark) {
        const QString sheet = styleSheet(dark);
        for (const QPointer<QAbstractButton>& segment : kept)
            if (segment)
                segment->setStyleSheet(sheet);
    };
    style(ViewTheme::isDark(picker));
    ViewTheme::onAppearanceChange(picker, style);
}

} // namespace SegmentedStyle
