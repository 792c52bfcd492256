#pragma once

#include "common/NamedColor.h"
#include "monitoring/ProcessDetail.h"

#include <QList>
#include <QSize>
#include <QString>
#include <optional>

class SystemMonitor;

// The process insight page's decisions: tile, badges and the System
// Information cells.
namespace ProcessInsightPresenter {

// Blue when the memory share is below the CPU share, purple otherwise.
NamedColor tileColor(const ProcessDetail& process);
// The first two characters of the name, upper-cased.
QString initials(const QString& name);
// Red above 50 %, orange above 20 %, secondary otherwise.
NamedColor shareColor(double percent);

struct Badge {
    QString symbol;
    QString text;
    NamedColor color;
    QString tooltip;
    bool operator==(const Badge&) const = default;
};
QList<Badge> badges(const ProcessDetail& process, const std::optional<QString>& owner,
                    const std::optional<QString>& uptime);

struct InfoCell {
    QString symbol;
    QString title;
    QString value;
    bool operator==(const InfoCell&) const = default;
};

// The machine's fixed facts and the main screen, as the cells read them.
struct MachineFacts {
    QString machineModel;
    QString chipName;
    int physicalCores = 0;
    QString systemName;    // the operating system's name: the cell's title
    QString systemVersion; // its version ("12 (bookworm)"): the cell's value
    std::optional<QSize> screen;
};
MachineFacts currentMachineFacts();

QList<InfoCell> systemInformation(const SystemMonitor& monitor, const MachineFacts& facts);

} // namespace ProcessInsightPresenter
