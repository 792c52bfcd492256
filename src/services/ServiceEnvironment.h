#pragma once

#include <QString>

// The facts about the running program and system that the web service
// requests carry, beside the hardware facts of SystemInfo.
namespace ServiceEnvironment {

// The application's version text, or "unknown" when it has none.
QString appVersion();

// The running system's name and version in words with the kernel release,
// such as "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64".
QString osVersionText();

// The size of the physical memory in bytes (0 when unknown), read once.
double physicalMemoryBytes();

} // namespace ServiceEnvironment
