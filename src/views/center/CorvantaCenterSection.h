#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

// The sections of the Center window, in sidebar order.
enum class CorvantaCenterSection {
    overview,
    incidents,
    history,
    sessions,
    processes,
    settings,
};

namespace CorvantaCenterSections {

inline constexpr std::array<CorvantaCenterSection, 6> allCases {
    CorvantaCenterSection::overview,  CorvantaCenterSection::incidents, CorvantaCenterSection::history,
    CorvantaCenterSection::sessions,  CorvantaCenterSection::processes, CorvantaCenterSection::settings,
};

// "overview", "incidents" …; also the section's id.
QString rawValue(CorvantaCenterSection section);
// Exactly one of the six raw values; none for any other text.
std::optional<CorvantaCenterSection> fromRawValue(QStringView text);
inline QString id(CorvantaCenterSection section) { return rawValue(section); }

// "Overview", "Incidents" …
QString title(CorvantaCenterSection section);
// The symbol of the section's sidebar row.
QString systemImage(CorvantaCenterSection section);
// The sidebar group the row stands in: "Corvanta", "Understand" or "Manage".
QString group(CorvantaCenterSection section);

// The sidebar's groups in order, each with its rows in order.
struct SidebarGroup {
    QString title;
    std::vector<CorvantaCenterSection> sections;
};
std::vector<SidebarGroup> sidebarGroups();

} // namespace CorvantaCenterSections
