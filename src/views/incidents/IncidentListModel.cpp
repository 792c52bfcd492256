/*
 * Holds the groups, their ids and a cache of row presentations filled on demand. setGroups chooses
 * between a full reset when the id sequence changes and one dataChanged over the rows whose cached
 * texts it dropped. presentation() fills the cache from IncidentListRowPresenter, and data() reads
 * through it.
 */
#include "views/incidents/IncidentListModel.h"

namespace {
// A row's texts follow the clock only while its incident's duration runs on.
bool followsTheClock(const IncidentHistoryGroup& group)
{
    return !group.representative.endedAt && !group.representative.recoveryStartedAt;
}
} // namespace

void IncidentListModel::setGroups(const std::vector<IncidentHistoryGroup>& groups, const QDateTime& now)
{
    // Neither the groups nor the clock changed: no signal.
    if (groups == m_groups && now == m_now)
        return;
    std::vector<std::int64_t> ids;
    ids.reserve(groups.size());
    for (const auto& group : groups)
        ids.push_back(group.id());
    // Any change of ids, their count or their order resets the model and drops every cached row.
    if (ids != m_ids) {
        beginResetModel();
        m_ids = std::move(ids);
        m_groups = groups;
        m_now = now;
        m_rows.assign(m_groups.size(), std::nullopt);
        endResetModel();
        return;
    }
    // Same rows: a row whose group changed, or whose texts follow the clock,
    // is worked out afresh when next shown; the others keep their texts and
    // are not drawn again.
    int first = -1;
    int last = -1;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // A row keeps its cache when its group is equal and either the time is unchanged or its
        // texts do not follow the clock.
        if (groups[i] == m_groups[i] && (now == m_now || !followsTheClock(groups[i])))
            continue;
        m_rows[i].reset();
        if (first < 0)
            first = static_cast<int>(i);
        last = static_cast<int>(i);
    }
    m_groups = groups;
    m_now = now;
    // One signal spans first to last, so untouched rows between them are repainted too, but from
    // their kept texts.
    if (first >= 0)
        emit dataChanged(index(first), index(last));
}

const IncidentListRowPresentation& IncidentListModel::presentation(int row) const
{
    const auto i = static_cast<std::size_t>(row);
    // at() throws for a row out of range; the cache is mutable so that a const call can fill it.
    std::optional<IncidentListRowPresentation>& cached = m_rows.at(i);
    if (!cached)
        cached = IncidentListRowPresenter::present(m_groups[i], m_now);
    return *cached;
}

int IncidentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

QVariant IncidentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto& row = presentation(index.row());
    switch (role) {
    case Qt::DisplayRole: return row.title;
    case Qt::AccessibleTextRole: return row.accessibleText;
    case GroupIdRole: return QVariant::fromValue<qint64>(m_ids[static_cast<std::size_t>(index.row())]);
    default: return {};
    }
}

std::optional<int> IncidentListModel::rowOf(std::int64_t groupId) const
{
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == groupId)
            return static_cast<int>(i);
    }
    return std::nullopt;
}
