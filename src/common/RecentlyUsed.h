#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <list>

// A short list of things kept for reuse (drawn pictures, mostly), in the order
// of their last use: the latest first, the oldest dropped beyond a limit.
// Looked up by comparing entries one by one, which for a few dozen entries
// costs less than building a key for a hash.
template <typename T>
class RecentlyUsed {
public:
    explicit RecentlyUsed(std::size_t limit) : m_limit(limit > 0 ? limit : 1) { }

    // The first entry that matches, moved to the front; null when none does.
    template <typename Match>
    T* find(Match&& match)
    {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(), std::forward<Match>(match));
        if (found == m_entries.end())
            return nullptr;
        // Moved by relinking: entries are never copied or moved once added.
        m_entries.splice(m_entries.begin(), m_entries, found);
        return &m_entries.front();
    }

    // Puts an entry in front, dropping the oldest one beyond the limit.
    T& add(T entry)
    {
        if (m_entries.size() >= m_limit)
            m_entries.pop_back();
        m_entries.push_front(std::move(entry));
        return m_entries.front();
    }

    std::size_t size() const { return m_entries.size(); }

private:
    std::size_t m_limit;
    std::list<T> m_entries;
};
