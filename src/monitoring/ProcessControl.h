#pragma once

#include "monitoring/ProcessDetail.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>

// Decides whether a process may be quit or force-quit, sends the signal and
// words the outcome. Stateless apart from the constant set of protected names.
class ProcessControl {
public:
    // Why a process may not be signalled.
    struct Refusal {
        enum class Kind { protectedProcess, reservedPID, ownProcess };
        Kind kind = Kind::reservedPID;
        QString name; // protectedProcess only: the name as the caller gave it

        static Refusal protectedProcess(QString name) { return { Kind::protectedProcess, std::move(name) }; }
        static Refusal reservedPID() { return { Kind::reservedPID, {} }; }
        static Refusal ownProcess() { return { Kind::ownProcess, {} }; }

        bool operator==(const Refusal&) const = default;
    };

    // What send() did.
    struct Outcome {
        enum class Kind { refused, failed, signalled };
        Kind kind = Kind::signalled;
        std::optional<Refusal> refusal; // refused only
        std::int32_t code = 0;          // failed only: the system's error number

        static Outcome refused(Refusal r) { return { Kind::refused, std::move(r), 0 }; }
        static Outcome failed(std::int32_t code) { return { Kind::failed, std::nullopt, code }; }
        static Outcome signalled() { return { Kind::signalled, std::nullopt, 0 }; }

        bool operator==(const Outcome&) const = default;
    };

    static constexpr std::int32_t kTerminate = 15;
    static constexpr std::int32_t kKill = 9;

    // Lower-case names of processes that are never signalled.
    static const QSet<QString>& protectedNames();

    static std::optional<Refusal> refusal(std::int64_t pid, const QString& name);
    static bool canSignal(std::int64_t pid, const QString& name);

    // Applies the refusal rules, then checks that the live process with this
    // identifier still has this name (and, when given, this start time) and
    // only then sends the signal. A process that has gone, or whose
    // identifier now belongs to another process, gives failed(code: 3).
    static Outcome send(std::int32_t signal, std::int64_t pid, const QString& name,
                        std::optional<std::uint64_t> startTime = std::nullopt);
    // The same for a listed process: its identifier, name and start time.
    static Outcome send(std::int32_t signal, const ProcessDetail& process);

    // Texts for the user; they show the process's name set off as a name.
    static QString menuLabel(const Refusal& refusal);
    static QString explanation(const Refusal& refusal);
    static QString failureMessage(const QString& name, std::int32_t code);
};
