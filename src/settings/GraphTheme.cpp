/*
 * Maps each graph theme to its raw text and back, and to the colour it draws with. The
 * one-argument color asks NamedColors for the current appearance and passes it on to the
 * two-argument form. There the classic and purple themes resolve a named colour for that
 * appearance and are forced opaque, while the other themes are fixed RGB values that ignore the
 * appearance.
 */
#include "settings/GraphTheme.h"

#include "common/NamedColor.h"

namespace GraphThemes {

QString rawValue(GraphTheme value)
{
    switch (value) {
    case GraphTheme::classic: return QStringLiteral("Classic Monochrome");
    case GraphTheme::purple: return QStringLiteral("Corvanta Purple");
    case GraphTheme::cyan: return QStringLiteral("Electric Cyan");
    case GraphTheme::blue: return QStringLiteral("Midnight Blue");
    case GraphTheme::green: return QStringLiteral("Emerald Green");
    case GraphTheme::orange: return QStringLiteral("Sunset Orange");
    case GraphTheme::red: return QStringLiteral("Crimson Red");
    case GraphTheme::pink: return QStringLiteral("Neon Pink");
    case GraphTheme::yellow: return QStringLiteral("Goldenrod");
    case GraphTheme::graphite: return QStringLiteral("Graphite");
    }
    return {};
}

std::optional<GraphTheme> fromRawValue(QStringView text)
{
    for (const auto value : allCases) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

QColor color(GraphTheme value)
{
    return color(value, NamedColors::isDarkAppearance());
}

QColor color(GraphTheme value, bool dark)
{
    switch (value) {
    case GraphTheme::classic: {
        // Header text: the label colour of the appearance, drawn opaque.
        QColor header = NamedColors::resolve(NamedColor::Primary, dark);
        // Whatever alpha the resolved colour carries, the theme colour is drawn fully opaque.
        header.setAlphaF(1.0f);
        return header;
    }
    case GraphTheme::purple: {
        QColor purple = NamedColors::resolve(NamedColor::Purple, dark);
        purple.setAlphaF(1.0f);
        return purple;
    }
    // Fixed colours, the same in light and dark appearance.
    case GraphTheme::cyan: return QColor::fromRgbF(0.0f, 0.9f, 1.0f);
    case GraphTheme::blue: return QColor::fromRgbF(0.15f, 0.4f, 1.0f);
    case GraphTheme::green: return QColor::fromRgbF(0.1f, 0.8f, 0.4f);
    case GraphTheme::orange: return QColor::fromRgbF(1.0f, 0.4f, 0.0f);
    case GraphTheme::red: return QColor::fromRgbF(0.86f, 0.08f, 0.24f);
    case GraphTheme::pink: return QColor::fromRgbF(1.0f, 0.08f, 0.58f);
    case GraphTheme::yellow: return QColor::fromRgbF(1.0f, 0.8f, 0.1f);
    case GraphTheme::graphite: return QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    }
    // A value outside the ten cases falls back to the graphite grey.
    return QColor::fromRgbF(0.6f, 0.6f, 0.6f);
}

} // namespace GraphThemes
