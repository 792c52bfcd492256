#pragma once

#include "monitoring/BluetoothMonitor.h"
#include "platform/BluetoothDeviceSource.h"
#include "platform/HidBatteryServices.h"

#include <chrono>
#include <memory>

// A Bluetooth monitor with no peripherals, no bus and no refresh of its own.
class QuietBluetooth {
    class NoDevices final : public BluetoothDeviceSource {
    public:
        std::optional<QStringList> connectedDeviceNames(std::chrono::milliseconds) override { return QStringList(); }
    };
    class NoBatteries final : public HidBatteryServices {
    public:
        std::optional<QList<Service>> deviceManagementServices() override { return std::nullopt; }
        std::optional<QList<Service>> userServices() override { return std::nullopt; }
    };
    // The monitor keeps a pointer to this member. Declared before monitor, it is destroyed after
    // it, so that pointer stays valid for the monitor's whole life.
    NoBatteries m_batteries;

public:
    explicit QuietBluetooth(AppSettings& settings)
    {
        BluetoothMonitor::Dependencies dependencies;
        dependencies.source = std::make_unique<NoDevices>();
        dependencies.fallbackDevices = [] { return QList<BluetoothDevice>(); };
        dependencies.batteryServices = &m_batteries;
        dependencies.settings = &settings;
        dependencies.timing.refreshInterval = std::chrono::hours(1);
        monitor = std::make_unique<BluetoothMonitor>(std::move(dependencies));
    }

    std::unique_ptr<BluetoothMonitor> monitor;
};
