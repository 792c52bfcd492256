#include "views/incidents/IncidentListModel.h"

void IncidentListModel::setGroups(const std::vector<IncidentHistoryGroup>& groups, const QDateTime& now)
{
    std::vector<std::int64_t> ids;
    std::vector<IncidentListRowPresentation> rows;
    ids.reserve(groups.size());
    rows.reserve(groups.size());
    for (const auto& group : groups) {
        ids.push_back(group.id());
        rows.push_back(IncidentListRowPresenter::present(group, now));
    }
    if (ids == m_ids) {
        // Same rows: refresh their texts in place.
        m_rows = std::move(rows);
        if (!m_ids.empty())
            emit dataChanged(index(0), index(static_cast<int>(m_ids.size()) - 1));
        return;
    }
    beginResetModel();
    m_ids = std::move(ids);
    m_rows = std::move(rows);
    endResetModel();
}

int IncidentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

QVariant IncidentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto& row = m_rows[static_cast<std::size_t>(index.row())];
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
