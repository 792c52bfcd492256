/*
 * Chooses a symbol for a peripheral by a case-insensitive substring match on its name.
 */
#include "monitoring/BluetoothDevice.h"

#include <array>
#include <utility>

QString BluetoothDevice::iconName() const
{
    // Entries are tried in order and the first match wins; e.g. 'Magic Keyboard with Trackpad'
    // matches keyboard before trackpad.
    static const std::array<std::pair<QString, QString>, 7> table { {
        { QStringLiteral("mouse"), QStringLiteral("cursorarrow") },
        { QStringLiteral("keyboard"), QStringLiteral("keyboard") },
        { QStringLiteral("airpods"), QStringLiteral("airpods") },
        { QStringLiteral("trackpad"), QStringLiteral("hand.draw") },
        { QStringLiteral("headphone"), QStringLiteral("headphones") },
        { QStringLiteral("gamepad"), QStringLiteral("gamecontroller") },
        { QStringLiteral("controller"), QStringLiteral("gamecontroller") },
    } };
    const QString lower = name.toLower();
    for (const auto& [text, icon] : table) {
        if (lower.contains(text))
            return icon;
    }
    // A name that matches no entry gets the generic wireless symbol.
    return QStringLiteral("antenna.radiowaves.left.and.right");
}
