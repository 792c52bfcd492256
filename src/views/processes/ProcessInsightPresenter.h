#pragma once

#include "common/NamedColor.h"
#include "monitoring/ProcessDetail.h"
#include "monitoring/SystemInfo.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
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

// A badge keeps the room of its widest realistic text (`room`), whatever it
// says, so that the row stands alike as the figures change. The owner and
// the elapsed time keep their room, unshown, until the owner query answers.
struct Badge {
    QString symbol;
    QString text;
    NamedColor color;
    QString tooltip;
    QStringList room;
    bool shown = true;
    bool operator==(const Badge&) const = default;
};
// Identifier, CPU, RAM, owner and elapsed time, in that order; a process's CPU
// share reaches 100 % for each of the machine's `logicalCores`.
QList<Badge> badges(const ProcessDetail& process, const std::optional<QString>& owner,
                    const std::optional<QString>& uptime, int logicalCores = SystemInfo::shared().logicalCores);
// The widest share of `logicalCores` (at least one) at one decimal: "999.9%"
// up to 9 cores, "9999.9%" from 10.
QString widestShare(int logicalCores);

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
