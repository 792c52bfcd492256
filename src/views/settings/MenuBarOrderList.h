#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QWidget>

class AppSettings;
class QListView;
class QStackedWidget;

// The menu-bar metrics in their order, as a list the user reorders by
// dragging. It only moves entries, never adds or removes one; each move is
// stored as the whole new order in one assignment.
class MenuBarOrderModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MenuBarOrderModel(AppSettings& settings, QObject* parent = nullptr);

    // The order with the entries at `offsets` moved, in their relative order,
    // to just before the entry that stood at `destination` in the old order,
    // or to the end when `destination` equals the count. Offsets out of range
    // are ignored; a destination out of range changes nothing.
    static QStringList moved(const QStringList& order, QList<int> offsets, int destination);

    // Moves the entries at `offsets` as above and stores the new order.
    void move(const QList<int>& offsets, int destination);

    QStringList order() const { return m_order; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override;

private:
    void follow(const QStringList& order);

    AppSettings& m_settings;
    QStringList m_order;
};

// The "Ordering" section's content: the list, or a note while the order is
// empty. The list is as high as its own height or, where its entries need
// more (a font with taller lines), as they need.
class MenuBarOrderList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kListHeight = 180;

    explicit MenuBarOrderList(AppSettings& settings, QWidget* parent = nullptr);

    MenuBarOrderModel* model() const { return m_model; }
    QListView* listView() const { return m_list; }
    QWidget* emptyNote() const { return m_empty; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHeight();

    MenuBarOrderModel* m_model;
    QListView* m_list;
    QWidget* m_empty;
};
