/*
 * Lists a folder's sub-folders and reuses the names until they are maxAge old or invalidate() has
 * marked them stale, counting each fresh listing in the generation.
 */
#include "platform/linux/FolderListing.h"

#include <QDir>

FolderListing::FolderListing(QString folder, QString nameFilter, std::chrono::seconds maxAge)
    : m_folder(std::move(folder))
    , m_nameFilter(std::move(nameFilter))
    , m_maxAge(maxAge)
{
}

const QStringList& FolderListing::entries()
{
    return entries(Clock::now());
}

const QStringList& FolderListing::entries(Clock::time_point now)
{
    const bool stale = m_stale.exchange(false, std::memory_order_relaxed);
    // A moment earlier than the last listing, which the test overload can pass, also lists again.
    // The stale flag is cleared above even when age alone triggers the listing.
    if (stale || !m_listedAt || now - *m_listedAt >= m_maxAge || now < *m_listedAt) {
        const QDir dir(m_folder);
        const QStringList filters = m_nameFilter.isEmpty() ? QStringList() : QStringList { m_nameFilter };
        m_entries = dir.entryList(filters, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        m_listedAt = now;
        ++m_generation;
    }
    return m_entries;
}
