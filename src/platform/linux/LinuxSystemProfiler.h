#pragma once

#include "platform/SystemProfiler.h"

// Linux has no system profiler tool: every report is unavailable, and the
// callers take their fallbacks (drive health and the machine model come
// from their own backends).
class LinuxSystemProfiler final : public SystemProfiler {
public:
    std::optional<QByteArray> report(const QStringList&, std::chrono::milliseconds) override { return std::nullopt; }
};
