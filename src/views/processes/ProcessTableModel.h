#pragma once

#include "views/processes/ProcessListModel.h"

#include <QAbstractTableModel>
#include <variant>

// The rows of one of the processes window's tables, with what each cell
// shows. The window hands it the rows the view model computed.
class ProcessTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        ColorRole = Qt::UserRole + 1, // NamedColor of the first line (int)
        DetailRole,                   // the RAM cell's second line
        PidRole,                      // the row's process (or sample) identifier
        IdRole,                       // the row's identity: the pid, or the group's id
    };

    struct Column {
        QString header;
        ProcessSortKey key;
        int width; // 0: takes the remaining width
    };

    explicit ProcessTableModel(ProcessViewMode mode, QObject* parent = nullptr);

    ProcessViewMode mode() const { return m_mode; }
    const QList<Column>& columns() const { return m_columns; }
    int columnOf(ProcessSortKey key) const;

    // Replaces the rows: rows that have gone are removed, new ones inserted
    // and the others moved to their new places, so that selection, current
    // row and persistent indexes follow their rows. A process is followed by
    // its identifier, a group by its members' name (its count may change).
    // Answers whether the rows or their order changed, or only their values.
    bool setProcesses(QList<ProcessDetail> rows);
    bool setGroups(QList<ProcessGroup> rows);
    const QList<ProcessDetail>& processes() const { return m_processes; }
    const QList<ProcessGroup>& groups() const { return m_groups; }
    // The row of an identity, -1 when not shown.
    int rowOf(const QVariant& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    template <typename Row>
    bool replace(QList<Row>& current, QList<Row> rows);

    ProcessViewMode m_mode;
    QList<Column> m_columns;
    QList<ProcessDetail> m_processes;
    QList<ProcessGroup> m_groups;
};
