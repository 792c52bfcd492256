/*
 * Guards signal delivery to processes and words the results. refusal rejects identifiers below 2,
 * this program's own identifier, and names in a fixed protected set. send then inspects the live
 * process again before signalling, so an identifier reused by another process is not hit. The text
 * functions turn a refusal or an error number into user messages built around the running system's
 * name.
 */
#include "monitoring/ProcessControl.h"

#include "common/ProcessNameText.h"
#include "platform/ProcessSignaller.h"
#include "platform/RunningSystem.h"

#include <cerrno>

const QSet<QString>& ProcessControl::protectedNames()
{
    // A function-local static is built once on first use. The names are lower-case because refusal
    // compares against the lower-cased name.
    static const QSet<QString> names {
        QStringLiteral("kernel_task"), QStringLiteral("launchd"), QStringLiteral("windowserver"),
        QStringLiteral("loginwindow"), QStringLiteral("opendirectoryd"), QStringLiteral("securityd"),
        QStringLiteral("secinitd"), QStringLiteral("configd"), QStringLiteral("powerd"),
        QStringLiteral("diskarbitrationd"), QStringLiteral("cfprefsd"), QStringLiteral("notifyd"),
        // The Linux session's vital processes.
        QStringLiteral("systemd"), QStringLiteral("systemd-logind"), QStringLiteral("dbus-daemon"),
        QStringLiteral("dbus-broker"), QStringLiteral("xorg"), QStringLiteral("xwayland"),
        QStringLiteral("gnome-shell"), QStringLiteral("kwin_wayland"), QStringLiteral("kwin_x11"),
        QStringLiteral("plasmashell"), QStringLiteral("gdm"), QStringLiteral("sddm"), QStringLiteral("lightdm"),
        QStringLiteral("pipewire"), QStringLiteral("wireplumber"),
    };
    return names;
}

std::optional<ProcessControl::Refusal> ProcessControl::refusal(std::int64_t pid, const QString& name)
{
    // Checked first, so identifier 1 gives reservedPID even when its name is also in the protected
    // set; negative identifiers are refused here too.
    if (pid < 2)
        return Refusal::reservedPID();
    if (pid == ProcessSignaller::shared().ownPid())
        return Refusal::ownProcess();
    // Case-insensitive, so "WindowServer" matches "windowserver". The refusal keeps the name as
    // the caller spelled it.
    if (protectedNames().contains(name.toLower()))
        return Refusal::protectedProcess(name);
    return std::nullopt;
}

bool ProcessControl::canSignal(std::int64_t pid, const QString& name)
{
    return !refusal(pid, name).has_value();
}

ProcessControl::Outcome ProcessControl::send(std::int32_t signal, std::int64_t pid, const QString& name,
                                             std::optional<std::uint64_t> startTime)
{
    if (auto refused = refusal(pid, name))
        return Outcome::refused(*refused);

    ProcessSignaller& signaller = ProcessSignaller::shared();
    const auto live = signaller.inspect(pid);
    // The name must match exactly, and the start time is compared only when the caller gave one. A
    // process that has gone and a mismatch are both reported as ESRCH.
    if (!live || live->name != name || (startTime && live->startTime != *startTime))
        return Outcome::failed(ESRCH);

    const int error = signaller.sendSignal(pid, signal);
    // Any non-zero result is passed through as the failure's error number.
    return error == 0 ? Outcome::signalled() : Outcome::failed(error);
}

ProcessControl::Outcome ProcessControl::send(std::int32_t signal, const ProcessDetail& process)
{
    // A start time of 0 means unknown, so the start-time check is skipped for such a process.
    return send(signal, process.id, process.name,
                process.startTime != 0 ? std::optional<std::uint64_t>(process.startTime) : std::nullopt);
}

QString ProcessControl::menuLabel(const Refusal& refusal)
{
    // Only the own-process case gets its own label; reserved identifiers and protected names share
    // one.
    if (refusal.kind == Refusal::Kind::ownProcess)
        return QStringLiteral("This is Corvanta");
    return QStringLiteral("Protected system process");
}

QString ProcessControl::explanation(const Refusal& refusal)
{
    switch (refusal.kind) {
    case Refusal::Kind::reservedPID:
        return QStringLiteral("This is a reserved system process. ") + RunningSystem::name()
            + QStringLiteral(" manages it directly and Corvanta cannot quit it.");
    case Refusal::Kind::protectedProcess:
        return ProcessNameText::sentence(ProcessNameText::isolated(refusal.name) + QStringLiteral(" is a core part of ")
                                         + RunningSystem::name()
                                         + QStringLiteral(". Quitting it would sign you out or leave your ")
                                         + RunningSystem::machineNoun()
                                         + QStringLiteral(" in a broken state, so Corvanta will not do it."));
    case Refusal::Kind::ownProcess:
        // Falls through to the return after the switch, which also covers a value outside the
        // enum.
        break;
    }
    return QStringLiteral("This is Corvanta itself. Use Quit Corvanta from the menu bar instead.");
}

QString ProcessControl::failureMessage(const QString& processName, std::int32_t code)
{
    const QString name = ProcessNameText::isolated(processName);
    // ESRCH is also what send reports when the identifier now belongs to another process, so that
    // case reads as no longer running too.
    if (code == ESRCH)
        return ProcessNameText::sentence(name + QStringLiteral(" is no longer running."));
    if (code == EPERM)
        return RunningSystem::name() + QStringLiteral(" did not allow Corvanta to quit ") + name
            + QStringLiteral(". It is likely owned by another user or protected by System Integrity Protection.");
    // Any other code is shown by its number.
    return QStringLiteral("Corvanta could not quit ") + name + QStringLiteral(". The system reported error ")
        + QString::number(code) + QStringLiteral(".");
}
