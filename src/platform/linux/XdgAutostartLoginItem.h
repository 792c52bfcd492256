#pragma once

#include "platform/LoginItem.h"

#include <QString>

// The login item as an XDG autostart entry:
// $XDG_CONFIG_HOME/autostart/com.corvanta.app.desktop, whose Exec line starts
// the running executable. The folder is looked up at each call, so a changed
// XDG_CONFIG_HOME takes effect at once. A failure names the folder or file
// and the system's reason: "Could not write <entry>: No space left on
// device".
class XdgAutostartLoginItem final : public LoginItem {
public:
    // An empty path means the running executable.
    explicit XdgAutostartLoginItem(QString executablePath = {});

    // Enabled while the entry exists and neither hides itself (Hidden=true)
    // nor is switched off (X-GNOME-Autostart-enabled=false).
    bool isEnabled() const override;
    Outcome registerItem() override;
    // Removing an entry that does not exist succeeds.
    Outcome unregisterItem() override;

    static QString entryPath();
    // The Exec value that starts the program at `path`: one argument in
    // double quotes, escaped as the Desktop Entry rules ask.
    static QString execValue(const QString& path);

private:
    QString executable() const;

    QString m_executablePath;
};
