#pragma once

#include <QString>

// How user-visible texts name the operating system and the machine they run
// on ("Debian GNU/Linux", "computer"). Read once, on first use.
namespace RunningSystem {

// The operating system's name without its version, e.g. "Debian GNU/Linux".
QString name();
// The name followed by its version when the system reports one, e.g.
// "Debian GNU/Linux 12".
QString nameAndVersion();
// The system's version as people read it, e.g. "12 (bookworm)"; the
// kernel's release on a system that names no version of its own.
QString version();
// The word for the machine in running text ("leave your computer ...").
QString machineNoun();

} // namespace RunningSystem
