/*
 * Reads gtk-enable-animations from the user's GTK 3 settings.ini at each call; only false or 0,
 * ignoring case and surrounding spaces, means reduced motion.
 */
#include "platform/ReducedMotion.h"

#include <QSettings>
#include <QStandardPaths>

namespace ReducedMotion {

bool preferred()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/gtk-3.0/settings.ini");
    const QSettings gtk(path, QSettings::IniFormat);
    const QString value = gtk.value(QStringLiteral("Settings/gtk-enable-animations")).toString().trimmed().toLower();
    return value == QLatin1String("false") || value == QLatin1String("0");
}

} // namespace ReducedMotion
