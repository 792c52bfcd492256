#include "platform/linux/QtPlatformChoice.h"

#include <QtGlobal>

namespace QtPlatformChoice {

std::optional<QByteArray> choose(const QByteArray& qpaPlatform, const QByteArray& waylandDisplay,
                                 const QByteArray& display)
{
    if (!qpaPlatform.isEmpty())
        return std::nullopt;
    if (waylandDisplay.isEmpty() || display.isEmpty())
        return std::nullopt;
    return QByteArray(kXcbFirst);
}

bool applyToEnvironment()
{
    const std::optional<QByteArray> platform =
        choose(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (!platform)
        return false;
    qputenv("QT_QPA_PLATFORM", *platform);
    return true;
}

} // namespace QtPlatformChoice
