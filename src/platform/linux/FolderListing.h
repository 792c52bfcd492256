#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <optional>

// The sub-folders of a kernel folder whose entries change only when a device
// comes or goes (block devices, thermal zones, power supplies). Listing such a
// folder on every sampling cycle costs more than reading the files inside it,
// so the names are kept and listed again once they are older than maxAge, or
// after invalidate() (a hot-plug notice).
//
// entries() is for one thread at a time; invalidate() may come from any thread.
class FolderListing {
public:
    using Clock = std::chrono::steady_clock;

    // nameFilter: a wildcard such as "zram*"; empty takes every sub-folder.
    explicit FolderListing(QString folder, QString nameFilter = {},
                           std::chrono::seconds maxAge = std::chrono::seconds(60));

    // The sub-folder names in name order.
    const QStringList& entries();
    // The same, as of a given moment (for tests).
    const QStringList& entries(Clock::time_point now);

    // The next entries() lists the folder again.
    void invalidate() { m_stale.store(true, std::memory_order_relaxed); }

    const QString& folder() const { return m_folder; }
    // Counts the listings made so far: what is kept beside the names (read
    // from the entries' files) is read again when it changes.
    quint64 generation() const { return m_generation; }

private:
    QString m_folder;
    QString m_nameFilter;
    std::chrono::seconds m_maxAge;
    QStringList m_entries;
    std::optional<Clock::time_point> m_listedAt;
    std::atomic<bool> m_stale { false };
    quint64 m_generation = 0;
};
