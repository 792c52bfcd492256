/*
 * Copies the menu-bar fields of AppSettings into a plain MenuBarSettings value, one by one, so a
 * title is composed from a snapshot that later settings changes do not reach. Each field of the
 * struct is assigned here. A field missing from this list would keep its default.
 */
#include "app/MenuBarTitleInput.h"

#include "settings/AppSettings.h"

MenuBarSettings MenuBarSettings::read(const AppSettings& s)
{
    MenuBarSettings r;
    r.menuBarStyle = s.menuBarStyle;
    r.showIcons = s.showIcons;
    r.showMenuBarAppIcon = s.showMenuBarAppIcon;
    r.collapseMenuBarMetrics = s.collapseMenuBarMetrics;
    r.primaryMenuBarMetric = s.primaryMenuBarMetric;
    r.menuBarOrder = s.menuBarOrder;
    r.showCPU = s.showCPU;
    r.showCPUGraph = s.showCPUGraph;
    r.showRAM = s.showRAM;
    r.showMemoryPressure = s.showMemoryPressure;
    r.showDisk = s.showDisk;
    r.showNetwork = s.showNetwork;
    r.showBluetoothDevices = s.showBluetoothDevices;
    r.showBluetoothCount = s.showBluetoothCount;
    r.batteryMenuBarVisibility = s.batteryMenuBarVisibility;
    r.networkDirection = s.networkDirection;
    r.networkDisplayMode = s.networkDisplayMode;
    r.enableSmartColors = s.enableSmartColors;
    r.enableRenderCache = s.enableRenderCache;
    r.graphTheme = s.graphTheme;
    r.graphType = s.graphType;
    r.gaugeValueMode = s.gaugeValueMode;
    return r;
}
