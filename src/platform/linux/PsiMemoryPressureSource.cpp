/*
 * Maps the memory pressure-stall file to MemoryPressureEvents levels. currentEvents reads up to
 * 4096 bytes of /proc/pressure/memory. eventsFrom then takes the avg10 of the "some" and "full"
 * lines and ranks critical above warning above normal.
 */
#include "platform/linux/PsiMemoryPressureSource.h"

#include "platform/linux/KernelFile.h"

#include <cmath>

namespace {

// avg10 of a "some ..." or "full ..." line; none when it is not there.
std::optional<double> avg10(const QByteArray& text, QByteArrayView kind)
{
    for (const QByteArray& line : text.split('\n')) {
        const auto words = KernelFile::tokens(line);
        // Only the first line that starts with kind is looked at; a later duplicate is never
        // reached.
        if (words.size() < 2 || words[0] != kind)
            continue;
        for (size_t i = 1; i < words.size(); ++i) {
            if (!words[i].startsWith("avg10="))
                continue;
            const auto value = KernelFile::parseDecimal(words[i].sliced(6));
            // avg10 is a percentage, so a value that is not finite or lies outside 0–100 counts as
            // missing.
            if (!value || !std::isfinite(*value) || *value < 0.0 || *value > 100.0)
                return std::nullopt;
            return value;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

PsiMemoryPressureSource::PsiMemoryPressureSource(QString root)
    : m_file(KernelFile::path(root, QStringLiteral("proc/pressure/memory")))
{
}

std::optional<int> PsiMemoryPressureSource::currentEvents()
{
    const auto text = m_file.read(4096);
    if (!text)
        return std::nullopt;
    return eventsFrom(*text);
}

std::optional<int> PsiMemoryPressureSource::eventsFrom(const QByteArray& pressure)
{
    const auto some = avg10(pressure, "some");
    if (!some)
        return std::nullopt;
    // Older kernels have no "full" line for memory in some configurations.
    const auto full = avg10(pressure, "full");
    // A full line with an unusable avg10 counts as absent, and only some decides. With some=5 and
    // full=12 the result is critical; with some=15 and full=3 it is warning.
    if (full && *full >= kCriticalFullAvg10)
        return MemoryPressureEvents::critical;
    if (*some >= kWarningSomeAvg10)
        return MemoryPressureEvents::warning;
    return MemoryPressureEvents::normal;
}

std::unique_ptr<MemoryPressureSource> MemoryPressureSource::createDefault()
{
    return std::make_unique<PsiMemoryPressureSource>();
}
