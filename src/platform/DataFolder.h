#pragma once

#include <QString>

// Where the application keeps its files.
namespace DataFolder {

// $XDG_DATA_HOME/com.corvanta.app (created 0700 when missing): the history
// database and the installation identifier live here.
QString path();

// $XDG_CONFIG_HOME/com.corvanta.app (created 0700 when missing): the user
// defaults file lives here.
QString configPath();

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
QString xdgConfigHome();
// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
QString xdgDataHome();

inline constexpr const char* kBundleIdentifier = "com.corvanta.app";

} // namespace DataFolder
