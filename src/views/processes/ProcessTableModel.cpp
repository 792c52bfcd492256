#include "views/processes/ProcessTableModel.h"

#include "common/NamedColor.h"
#include "common/ProcessNameText.h"
#include "views/kit/AccessibleText.h"

#include <QHash>
#include <QSet>
#include <type_traits>

namespace {

QString threadsText(std::int64_t threads)
{
    return threads < 1 ? QStringLiteral("\u2014") : QString::number(threads);
}

NamedColor kindColor(const QString& kind)
{
    return kind == QLatin1String("Kernel") ? NamedColor::Orange : NamedColor::Secondary;
}

NamedColor shareColor(double share)
{
    return share > 20.0 ? NamedColor::Orange : NamedColor::Primary;
}

// A row's name as its cell shows it: on one line, bidirectional controls
// dropped (a group's with its count).
QString shownName(const ProcessDetail& process)
{
    return ProcessNameText::oneLine(process.name);
}

QString shownName(const ProcessGroup& group)
{
    return group.shownName();
}

template <typename Row>
QVariant cell(const Row& row, ProcessSortKey key, int role)
{
    using K = ProcessSortKey;
    // The RAM cell shows its share of memory under the amount: both are read.
    if (role == Qt::AccessibleTextRole && key == K::ramUsage)
        return row.memoryString() + QStringLiteral(", ") + row.ramUsageString();
    // A group's name is read without the marks that set it off from its count.
    if (role == Qt::AccessibleTextRole && key == K::name)
        return accessibleText(shownName(row));
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (key) {
        case K::id:
            if constexpr (std::is_same_v<Row, ProcessDetail>)
                return QString::number(row.id);
            return {};
        // Each name is a cell of its own: shown on one line, its
        // bidirectional controls dropped.
        case K::name:
            return shownName(row);
        case K::kind: return row.kind;
        case K::cpuUsage: return row.cpuUsageString();
        case K::cpuTime: return row.cpuTimeString();
        case K::threads: return threadsText(row.threads);
        case K::ramUsage: return row.memoryString();
        }
    }
    if (role == ProcessTableModel::ColorRole) {
        switch (key) {
        case K::id:
        case K::cpuTime:
        case K::threads: return static_cast<int>(NamedColor::Secondary);
        case K::name: return static_cast<int>(NamedColor::Primary);
        case K::kind: return static_cast<int>(kindColor(row.kind));
        case K::cpuUsage: return static_cast<int>(shareColor(row.cpuUsage));
        case K::ramUsage: return static_cast<int>(shareColor(row.ramUsage));
        }
    }
    if (role == ProcessTableModel::DetailRole && key == K::ramUsage)
        return row.ramUsageString();
    if (role == Qt::ToolTipRole && key == K::name)
        return ProcessNameText::toolTipOf(shownName(row));
    return {};
}

std::int64_t rowId(const ProcessDetail& row)
{
    return row.id;
}

// A group is followed by its members' name: the group whose count changes
// (one of its processes ended, another came) is the same row.
const QString& rowId(const ProcessGroup& row)
{
    return row.memberName;
}

} // namespace

ProcessTableModel::ProcessTableModel(ProcessViewMode mode, QObject* parent) : QAbstractTableModel(parent), m_mode(mode)
{
    using K = ProcessSortKey;
    if (mode == ProcessViewMode::individual)
        m_columns.append({ QStringLiteral("PID"), K::id, 50 });
    m_columns.append({ QStringLiteral("Process Name"), K::name, 0 });
    m_columns.append({ QStringLiteral("Kind"), K::kind, 55 });
    m_columns.append({ QStringLiteral("CPU %"), K::cpuUsage, 60 });
    m_columns.append({ QStringLiteral("CPU Time"), K::cpuTime, 75 });
    m_columns.append({ QStringLiteral("Threads"), K::threads, 60 });
    m_columns.append({ QStringLiteral("RAM"), K::ramUsage, 95 });
}

int ProcessTableModel::columnOf(ProcessSortKey key) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].key == key)
            return i;
    }
    return -1;
}

template <typename Row>
bool ProcessTableModel::replace(QList<Row>& current, QList<Row> rows)
{
    bool sameIdentities = current.size() == rows.size();
    for (qsizetype i = 0; sameIdentities && i < rows.size(); ++i)
        sameIdentities = rowId(current[i]) == rowId(rows[i]);
    if (sameIdentities) {
        // The same rows with the same figures: nothing to draw or tell again.
        if (current == rows)
            return false;
        current = std::move(rows);
        if (!current.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return false;
    }
    using Id = std::decay_t<decltype(rowId(std::declval<const Row&>()))>;
    QHash<Id, qsizetype> newRows;
    newRows.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        newRows.insert(rowId(rows[i]), i);
    if (newRows.size() != rows.size()) {
        // Two rows with one identity cannot be followed: start afresh.
        beginResetModel();
        current = std::move(rows);
        endResetModel();
        return true;
    }

    // Rows are removed, added and moved as such, never by a reset, so that
    // the views keep their selection, current row and scroll position on the
    // rows that stay. First the rows that have gone, last to first...
    for (qsizetype last = current.size() - 1; last >= 0;) {
        if (newRows.contains(rowId(current[last]))) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !newRows.contains(rowId(current[first - 1])))
            --first;
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
        current.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
    // ...then the new rows, at the end for now...
    QSet<Id> kept;
    kept.reserve(current.size());
    for (const Row& row : current)
        kept.insert(rowId(row));
    QList<Row> added;
    for (const Row& row : rows) {
        if (!kept.contains(rowId(row)))
            added.append(row);
    }
    if (!added.isEmpty()) {
        const auto first = static_cast<int>(current.size());
        beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
        current.append(std::move(added));
        endInsertRows();
    }
    // ...and every row moved to its place in the new order.
    bool moved = false;
    for (qsizetype i = 0; !moved && i < current.size(); ++i)
        moved = rowId(current[i]) != rowId(rows[i]);
    if (moved) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& old : before)
            after.append(index(static_cast<int>(newRows.value(rowId(current[old.row()]))), old.column()));
        current = std::move(rows);
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    } else {
        current = std::move(rows);
    }
    if (!current.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return true;
}

bool ProcessTableModel::setProcesses(QList<ProcessDetail> rows)
{
    return replace(m_processes, std::move(rows));
}

bool ProcessTableModel::setGroups(QList<ProcessGroup> rows)
{
    return replace(m_groups, std::move(rows));
}

int ProcessTableModel::rowOf(const QVariant& id) const
{
    if (m_mode == ProcessViewMode::individual) {
        const qint64 pid = id.toLongLong();
        for (int i = 0; i < m_processes.size(); ++i) {
            if (m_processes[i].id == pid)
                return i;
        }
        return -1;
    }
    const QString name = id.toString();
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].id() == name)
            return i;
    }
    return -1;
}

int ProcessTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_mode == ProcessViewMode::individual ? m_processes.size() : m_groups.size());
}

int ProcessTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ProcessTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const ProcessSortKey key = m_columns[index.column()].key;
    if (m_mode == ProcessViewMode::individual) {
        const ProcessDetail& row = m_processes[index.row()];
        if (role == PidRole || role == IdRole)
            return QVariant::fromValue<qint64>(row.id);
        return cell(row, key, role);
    }
    const ProcessGroup& row = m_groups[index.row()];
    if (role == PidRole)
        return QVariant::fromValue<qint64>(row.samplePID);
    if (role == IdRole)
        return row.id();
    return cell(row, key, role);
}

QVariant ProcessTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].header;
    if (role == Qt::TextAlignmentRole) {
        const ProcessSortKey key = m_columns[section].key;
        return static_cast<int>((key == ProcessSortKey::name || key == ProcessSortKey::kind ? Qt::AlignLeft : Qt::AlignRight)
                                | Qt::AlignVCenter);
    }
    return {};
}
