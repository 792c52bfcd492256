/*
 * Maps each Center section to its raw id, display title, sidebar symbol name and sidebar group,
 * one switch per mapping. The reverse lookup and the grouped sidebar layout are both derived by
 * walking allCases. The order of allCases therefore sets both the search order of fromRawValue and
 * the order of rows and groups in the sidebar.
 */
#include "views/center/CorvantaCenterSection.h"

namespace CorvantaCenterSections {

QString rawValue(CorvantaCenterSection section)
{
    switch (section) {
    case CorvantaCenterSection::overview: return QStringLiteral("overview");
    case CorvantaCenterSection::incidents: return QStringLiteral("incidents");
    case CorvantaCenterSection::history: return QStringLiteral("history");
    case CorvantaCenterSection::sessions: return QStringLiteral("sessions");
    case CorvantaCenterSection::processes: return QStringLiteral("processes");
    case CorvantaCenterSection::settings: return QStringLiteral("settings");
    }
    // Reached only for a value outside the six enumerators, such as one cast from an integer; the
    // result is an empty string, as in the three mappings below.
    return {};
}

std::optional<CorvantaCenterSection> fromRawValue(QStringView text)
{
    // A linear, case-sensitive, exact match against each raw value. "Overview" or " overview"
    // gives no section, and so does empty text, since none of the six raw values is empty.
    for (CorvantaCenterSection section : allCases)
        if (text == rawValue(section))
            return section;
    return std::nullopt;
}

QString title(CorvantaCenterSection section)
{
    switch (section) {
    case CorvantaCenterSection::overview: return QStringLiteral("Overview");
    case CorvantaCenterSection::incidents: return QStringLiteral("Incidents");
    case CorvantaCenterSection::history: return QStringLiteral("History");
    case CorvantaCenterSection::sessions: return QStringLiteral("Sessions");
    case CorvantaCenterSection::processes: return QStringLiteral("Processes");
    case CorvantaCenterSection::settings: return QStringLiteral("Settings");
    }
    return {};
}

QString systemImage(CorvantaCenterSection section)
{
    switch (section) {
    case CorvantaCenterSection::overview: return QStringLiteral("rectangle.grid.2x2");
    case CorvantaCenterSection::incidents: return QStringLiteral("waveform.path.ecg.rectangle");
    case CorvantaCenterSection::history: return QStringLiteral("chart.xyaxis.line");
    case CorvantaCenterSection::sessions: return QStringLiteral("record.circle");
    case CorvantaCenterSection::processes: return QStringLiteral("list.bullet.rectangle");
    case CorvantaCenterSection::settings: return QStringLiteral("gearshape");
    }
    return {};
}

QString group(CorvantaCenterSection section)
{
    switch (section) {
    case CorvantaCenterSection::overview: return QStringLiteral("Corvanta");
    case CorvantaCenterSection::incidents:
    case CorvantaCenterSection::history:
    case CorvantaCenterSection::sessions: return QStringLiteral("Understand");
    case CorvantaCenterSection::processes:
    case CorvantaCenterSection::settings: return QStringLiteral("Manage");
    }
    return {};
}

std::vector<SidebarGroup> sidebarGroups()
{
    std::vector<SidebarGroup> groups;
    for (CorvantaCenterSection section : allCases) {
        const QString name = group(section);
        // A group starts whenever a section's group name differs from the previous one's, so the
        // sections of one group must stand next to each other in allCases; a name that came back
        // later would form a second group. The current order gives "Corvanta" [overview],
        // "Understand" [incidents, history, sessions], "Manage" [processes, settings].
        if (groups.empty() || groups.back().title != name)
            groups.push_back({ name, {} });
        groups.back().sections.push_back(section);
    }
    return groups;
}

} // namespace CorvantaCenterSections
