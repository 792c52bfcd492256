#pragma once

#include "incidents/IncidentHistoryGroup.h"
#include "views/incidents/IncidentListRowPresenter.h"

#include <QAbstractListModel>
#include <cstdint>
#include <optional>
#include <vector>

// The rows of the incident list: one per recurrence group, identified by the
// group's id. Replacing the groups keeps rows whose id stays, so the list's
// selection and scroll position survive a refresh.
//
// A row's texts are worked out when the row is first asked for (painted or
// read aloud), not for every stored group on every refresh: a list of 500
// groups shows about twenty.
class IncidentListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        GroupIdRole = Qt::UserRole + 1, // qint64
    };

    using QAbstractListModel::QAbstractListModel;

    void setGroups(const std::vector<IncidentHistoryGroup>& groups, const QDateTime& now);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    std::optional<int> rowOf(std::int64_t groupId) const;
    std::int64_t groupId(int row) const { return m_ids.at(static_cast<std::size_t>(row)); }
    const IncidentListRowPresentation& presentation(int row) const;

private:
    std::vector<std::int64_t> m_ids;
    std::vector<IncidentHistoryGroup> m_groups;
    QDateTime m_now;
    mutable std::vector<std::optional<IncidentListRowPresentation>> m_rows;
};
