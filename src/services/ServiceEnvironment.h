#pragma once

#include <QString>

// The facts about the running program and machine that the web service
// requests carry.
namespace ServiceEnvironment {

// The application's version text, or "unknown" when it has none.
QString appVersion();

// The running system's name and version in words with the kernel release,
// such as "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64".
QString osVersionText();

// The machine's hardware model identifier: the firmware's product name, else
// the device tree's model; "unknown" when neither is readable. `root` lets
// tests point at a fixture tree.
QString hardwareModel(const QString& root = QStringLiteral("/"));

// The processor's brand text: the first "model name" of /proc/cpuinfo;
// empty when there is none.
QString processorBrand(const QString& root = QStringLiteral("/"));

// The size of the physical memory in bytes.
double physicalMemoryBytes();

} // namespace ServiceEnvironment
