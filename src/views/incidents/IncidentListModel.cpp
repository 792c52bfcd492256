#include "views/incidents/IncidentListModel.h"

void IncidentListModel::setGroups(const std::vector<IncidentHistoryGroup>& groups, const QDateTime& now)
{
    if (groups == m_groups && now == m_now)
        return;
    std::vector<std::int64_t> ids;
    ids.reserve(groups.size());
    for (const auto& group : groups)
        ids.push_back(group.id());
    const bool sameRows = ids == m_ids;
    if (!sameRows)
        beginResetModel();
    m_ids = std::move(ids);
    m_groups = groups;
    m_now = now;
    m_rows.assign(m_groups.size(), std::nullopt);
    if (!sameRows) {
        endResetModel();
    } else if (!m_ids.empty()) {
        // Same rows: their texts are worked out afresh when next shown.
        emit dataChanged(index(0), index(static_cast<int>(m_ids.size()) - 1));
    }
}

const IncidentListRowPresentation& IncidentListModel::presentation(int row) const
{
    const auto i = static_cast<std::size_t>(row);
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
