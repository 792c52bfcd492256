#pragma once

#include "views/dashboard/BluetoothRowLayout.h"
#include "views/dashboard/DashboardPresenter.h"

#include <QWidget>
#include <vector>

class ShrinkToFitLabel;

// The Bluetooth card's row of devices: per device its symbol, its name and
// its level, centred in the row's width and fitted to it by
// BluetoothRowLayout (names give way first; what still does not fit is
// summed up as "+N", whose tool tip names the devices it stands for).
// Each device is one element for assistive technologies, named by its
// whole name and level whatever part of the name is drawn.
class BluetoothDeviceRow final : public QWidget {
    Q_OBJECT
public:
    explicit BluetoothDeviceRow(QWidget* parent = nullptr);

    void setItems(const std::vector<BluetoothItemModel>& items);
    const std::vector<BluetoothItemModel>& items() const { return m_items; }

    // The fit at the current width.
    const BluetoothRowLayout& currentLayout() const { return m_layout; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Device;
    void rebuild();
    void relayout();
    std::vector<BluetoothRowLayout::Piece> measure() const;
    BluetoothRowLayout::Metrics metrics() const;

    std::vector<BluetoothItemModel> m_items;
    std::vector<Device*> m_devices;
    ShrinkToFitLabel* m_more = nullptr;
    BluetoothRowLayout m_layout;
};
