/*
 * Builds the user's preference store. The constructor's initializer list loads every preference
 * from the user defaults, through readStored for plain keys or a load function where a key needs
 * migration or cleanup. It gives each preference a write-back lambda that calls writeStored under
 * a key spelled like the member. Some preferences add an effect after the write: keeping the older
 * "showBattery" key in step, copying refreshFrequency into an atomic, or driving the login item,
 * whose failures are recorded and then undone by a queued call.
 */
#include "settings/AppSettings.h"

#include "common/Clock.h"
#include "common/Console.h"
#include "incidents/PerformanceAlertSnoozePolicy.h"
#include "platform/LoginItem.h"
#include "platform/UserDefaults.h"
#include "platform/linux/XdgAutostartLoginItem.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// The raw texts of each stored enumeration.
template <typename E>
struct RawTexts;

// Generates the RawTexts bridge for one enumeration from its namespace's rawValue and
// fromRawValue, so readStored and writeStored keep every enumeration as its raw text.
#define CORVANTA_RAW_TEXTS(Enum, Namespace)                                                        \
    template <>                                                                                    \
    struct RawTexts<Enum> {                                                                        \
        static QString raw(Enum value) { return Namespace::rawValue(value); }                      \
        static std::optional<Enum> parse(QStringView text) { return Namespace::fromRawValue(text); } \
    };

// Only enumerations listed here have a stored form; an enumeration preference without its line
// here fails to compile, as the primary RawTexts template has no definition.
CORVANTA_RAW_TEXTS(AppTheme, AppThemes)
CORVANTA_RAW_TEXTS(BatteryMenuBarVisibility, BatteryMenuBarVisibilities)
CORVANTA_RAW_TEXTS(DashboardStyle, DashboardStyles)
CORVANTA_RAW_TEXTS(GaugeValueMode, GaugeValueModes)
CORVANTA_RAW_TEXTS(GraphTheme, GraphThemes)
CORVANTA_RAW_TEXTS(GraphType, GraphTypes)
CORVANTA_RAW_TEXTS(MenuBarStyle, MenuBarStyles)
CORVANTA_RAW_TEXTS(NetworkDirection, NetworkDirections)
CORVANTA_RAW_TEXTS(NetworkDisplayMode, NetworkDisplayModes)
CORVANTA_RAW_TEXTS(NetworkFormat, NetworkFormats)
CORVANTA_RAW_TEXTS(RefreshFrequency, RefreshFrequencies)
CORVANTA_RAW_TEXTS(ValueFormat, ValueFormats)

#undef CORVANTA_RAW_TEXTS

template <typename>
inline constexpr bool kUnsupported = false;

// Snooze ends are kept in milliseconds; beyond this many seconds a date no
// longer fits.
constexpr double kLatestRepresentableSeconds = 9.0e12;
// The longest snooze: long enough for any purpose, short enough that now
// plus the duration stays a valid date.
constexpr double kLongestSnoozeSeconds = 1.0e12;

// Only a stored integer counts, so a qint64 preference with a stored 20.5, or even 20.0, keeps its
// fallback rather than truncating.
bool isWholeNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong;
}

// Integers pass as well, so a double preference with a stored 2 reads as 2.0.
bool isNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
}

// The stored value of `key` read by the rule of its type; the fallback when
// it is absent, of another type or no raw text of the enumeration.
template <typename T>
T readStored(const UserDefaults& defaults, const QString& key, const T& fallback)
{
    // The stored text must match a raw text exactly, so for AppTheme a stored "dark" gives the
    // fallback while "Dark" gives AppTheme::dark.
    if constexpr (std::is_enum_v<T>) {
        if (const auto text = defaults.string(key)) {
            if (const auto value = RawTexts<T>::parse(*text))
                return *value;
        }
        return fallback;
    } else if constexpr (std::is_same_v<T, QString>) {
        return defaults.string(key).value_or(fallback);
    } else {
        const auto object = defaults.object(key);
        if (!object)
            return fallback;
        // Only a stored Boolean counts; a stored 1 or the text "true" gives the fallback.
        if constexpr (std::is_same_v<T, bool>) {
            return object->typeId() == QMetaType::Bool ? object->toBool() : fallback;
        } else if constexpr (std::is_same_v<T, qint64>) {
            return isWholeNumber(*object) ? object->toLongLong() : fallback;
        } else if constexpr (std::is_same_v<T, double>) {
            return isNumber(*object) ? object->toDouble() : fallback;
        } else if constexpr (std::is_same_v<T, QStringList>) {
            // A list is taken whole or not at all: ["CPU", 3] gives the fallback rather than
            // ["CPU"].
            if (object->typeId() != QMetaType::QVariantList)
                return fallback;
            QStringList list;
            for (const QVariant& entry : object->toList()) {
                if (entry.typeId() != QMetaType::QString)
                    return fallback;
                list.append(entry.toString());
            }
            return list;
        } else {
            static_assert(kUnsupported<T>, "no stored form for this type");
        }
    }
}

// Writes the storage form of a preference's value under `key`.
template <typename T>
void writeStored(UserDefaults& defaults, const QString& key, const T& value)
{
    if constexpr (std::is_enum_v<T>) {
        defaults.setString(key, RawTexts<T>::raw(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        defaults.setBool(key, value);
    } else if constexpr (std::is_same_v<T, qint64>) {
        defaults.setInteger(key, value);
    } else if constexpr (std::is_same_v<T, double>) {
        defaults.setDouble(key, value);
    } else if constexpr (std::is_same_v<T, QString>) {
        defaults.setString(key, value);
    } else if constexpr (std::is_same_v<T, QStringList>) {
        defaults.setStringList(key, value);
    } else if constexpr (std::is_same_v<T, std::optional<QDateTime>>) {
        // An absent or invalid date removes the key; a valid one is stored as seconds with a
        // fraction, so a time 1500 ms after the epoch is written as 1.5, the form
        // loadPerformanceAlertsSnoozedUntil reads back.
        if (value && value->isValid())
            defaults.setDouble(key, static_cast<double>(value->toMSecsSinceEpoch()) / 1000.0);
        else
            defaults.remove(key);
    } else {
        static_assert(kUnsupported<T>, "no stored form for this type");
    }
}

} // namespace

// A preference whose initial value comes from `initial` and whose every
// assignment writes its storage form under its own name, then runs the
// optional member function `effect` with the new value.
#define CORVANTA_PREFERENCE(name, initial)                                                 \
    name(this, initial, [this](const decltype(name)::ValueType& value) {                  \
        writeStored(m_defaults, QStringLiteral(#name), value);                             \
    })
// The effect runs after the write on each assignment, so the key already holds the new value when
// the effect acts.
#define CORVANTA_PREFERENCE_WITH_EFFECT(name, initial, effect)                             \
    name(this, initial, [this](const decltype(name)::ValueType& value) {                  \
        writeStored(m_defaults, QStringLiteral(#name), value);                             \
        effect(value);                                                                     \
    })
// A preference read by the plain rule of its type, with its default.
#define CORVANTA_STORED_PREFERENCE(name, fallback)                                         \
    CORVANTA_PREFERENCE(name,                                                              \
        readStored<decltype(name)::ValueType>(m_defaults, QStringLiteral(#name), fallback))

// Members are initialized in declaration order, not in this list's order: m_defaults and
// m_loginItem are declared before the preferences and are bound when each load runs, and
// m_refreshFrequencyCopy comes after them, so refreshFrequency.get() already holds the loaded
// value.
AppSettings::AppSettings(UserDefaults& defaults, LoginItem& loginItem, QObject* parent)
    : ObservableObject(parent)
    , m_defaults(defaults)
    , m_loginItem(loginItem)
    , CORVANTA_STORED_PREFERENCE(theme, AppTheme::system)
    , CORVANTA_STORED_PREFERENCE(showCPU, true)
    , CORVANTA_STORED_PREFERENCE(showCPUGraph, false)
    , CORVANTA_STORED_PREFERENCE(graphType, GraphType::bars)
    , CORVANTA_STORED_PREFERENCE(dashboardStyle, DashboardStyle::detailed)
    , CORVANTA_STORED_PREFERENCE(showRAM, true)
    , CORVANTA_STORED_PREFERENCE(showDisk, false)
    , CORVANTA_PREFERENCE_WITH_EFFECT(batteryMenuBarVisibility, loadBatteryMenuBarVisibility(), writeShowBattery)
    , CORVANTA_STORED_PREFERENCE(showBluetoothDevices, false)
    , CORVANTA_STORED_PREFERENCE(showBluetoothCount, false)
    , CORVANTA_STORED_PREFERENCE(showNetwork, false)
    , CORVANTA_STORED_PREFERENCE(enableSmartColors, true)
    , CORVANTA_STORED_PREFERENCE(enableRenderCache, true)
    , CORVANTA_STORED_PREFERENCE(graphTheme, GraphTheme::classic)
    , CORVANTA_PREFERENCE(menuBarOrder, loadMenuBarOrder())
    , CORVANTA_STORED_PREFERENCE(collapseMenuBarMetrics, false)
    , CORVANTA_STORED_PREFERENCE(menuBarExpandHoldSeconds, 2.0)
    , CORVANTA_STORED_PREFERENCE(primaryMenuBarMetric, QStringLiteral("CPU"))
    , CORVANTA_STORED_PREFERENCE(networkFormat, NetworkFormat::auto_)
    , CORVANTA_STORED_PREFERENCE(networkDirection, NetworkDirection::both)
    , CORVANTA_STORED_PREFERENCE(networkDisplayMode, NetworkDisplayMode::inline_)
    , CORVANTA_STORED_PREFERENCE(valueFormat, ValueFormat::size)
    , CORVANTA_STORED_PREFERENCE(gaugeValueMode, GaugeValueMode::remaining)
    , CORVANTA_PREFERENCE(showIcons, loadShowIcons())
    , CORVANTA_STORED_PREFERENCE(showMenuBarAppIcon, true)
    , CORVANTA_PREFERENCE(menuBarStyle, loadMenuBarStyle())
    , CORVANTA_PREFERENCE_WITH_EFFECT(refreshFrequency,
          readStored<RefreshFrequency>(m_defaults, QStringLiteral("refreshFrequency"), RefreshFrequency::normal),
          copyRefreshFrequency)
    , CORVANTA_PREFERENCE_WITH_EFFECT(launchAtLogin, loadLaunchAtLogin(), [this](bool) { updateLaunchAtLogin(); })
    , CORVANTA_STORED_PREFERENCE(showMemoryPressure, true)
    , CORVANTA_STORED_PREFERENCE(notificationsEnabled, true)
    , CORVANTA_STORED_PREFERENCE(notifyOnCriticalPressure, true)
    , CORVANTA_STORED_PREFERENCE(notifyOnWarningPressure, false)
    , CORVANTA_STORED_PREFERENCE(notifyOnLowBattery, true)
    , CORVANTA_STORED_PREFERENCE(notifyOnLowBluetoothBattery, true)
    , CORVANTA_STORED_PREFERENCE(notifyOnThermalPressure, true)
    , CORVANTA_STORED_PREFERENCE(notifyOnBatteryMilestones, true)
    , CORVANTA_STORED_PREFERENCE(notifyOnProactiveAlerts, true)
    , CORVANTA_STORED_PREFERENCE(notifyOnAnomalies, true)
    , CORVANTA_STORED_PREFERENCE(incidentCPUEnabled, true)
    , CORVANTA_STORED_PREFERENCE(incidentMemoryEnabled, true)
    , CORVANTA_STORED_PREFERENCE(incidentThermalEnabled, true)
    , CORVANTA_PREFERENCE(performanceAlertsSnoozedUntil, loadPerformanceAlertsSnoozedUntil())
    , CORVANTA_STORED_PREFERENCE(lowBatteryThreshold, 20)
    , CORVANTA_STORED_PREFERENCE(notifyCooldownMinutes, 5)
    , CORVANTA_STORED_PREFERENCE(weeklyReportEnabled, true)
    , CORVANTA_STORED_PREFERENCE(centerShowHealthSummary, true)
    , CORVANTA_STORED_PREFERENCE(centerShowActivityCharts, true)
    , CORVANTA_STORED_PREFERENCE(centerShowTopProcesses, true)
    , CORVANTA_STORED_PREFERENCE(analyticsEnabled, true)
    , m_refreshFrequencyCopy(refreshFrequency.get())
{
}

#undef CORVANTA_STORED_PREFERENCE
#undef CORVANTA_PREFERENCE_WITH_EFFECT
#undef CORVANTA_PREFERENCE

// The login item is a function-local static made before the store, so it is destroyed after it;
// C++ builds both once, on the first call, even if threads race.
AppSettings& AppSettings::shared()
{
    static XdgAutostartLoginItem loginItem;
    static AppSettings settings(UserDefaults::standard(), loginItem);
    return settings;
}

QStringList AppSettings::defaultMenuBarOrder()
{
    return { QStringLiteral("CPU"), QStringLiteral("RAM"), QStringLiteral("Memory"), QStringLiteral("Disk"),
        QStringLiteral("Battery"), QStringLiteral("Network"), QStringLiteral("Bluetooth") };
}

// Example: ["RAM", "Foo", "RAM", "CPU"] keeps RAM and CPU and drops "Foo" and the second RAM, then
// Memory, Disk, Battery, Network and Bluetooth are appended. The scan stops early once all seven
// known keys are in.
QStringList AppSettings::soundMenuBarOrder(const QStringList& order)
{
    const QStringList known = defaultMenuBarOrder();
    QStringList sound;
    for (const QString& key : order) {
        if (sound.size() == known.size())
            break;
        if (known.contains(key) && !sound.contains(key))
            sound.append(key);
    }
    for (const QString& key : known) {
        if (!sound.contains(key))
            sound.append(key);
    }
    return sound;
}

// A stored ["Disk"] reads as Disk followed by the other six in default order; because that differs
// from what is stored, correctLoaded is given the full list.
QStringList AppSettings::loadMenuBarOrder()
{
    const QString key = QStringLiteral("menuBarOrder");
    const QStringList order = soundMenuBarOrder(readStored<QStringList>(m_defaults, key, defaultMenuBarOrder()));
    // The file keeps the order as read the next time it is written, never
    // what was there.
    if (const auto stored = m_defaults.object(key); stored && stored->toStringList() != order)
        m_defaults.correctLoaded(key, order);
    return order;
}

// So a stored false never turns off a login item that the system reports enabled.
bool AppSettings::loadLaunchAtLogin() const
{
    // Either the system says the login item is on, or the user asked for it.
    return m_loginItem.isEnabled() || readStored<bool>(m_defaults, QStringLiteral("launchAtLogin"), false);
}

// An unknown raw text is treated like an absent one and falls through to the older key.
BatteryMenuBarVisibility AppSettings::loadBatteryMenuBarVisibility() const
{
    if (const auto text = m_defaults.string(QStringLiteral("batteryMenuBarVisibility"))) {
        if (const auto visibility = BatteryMenuBarVisibilities::fromRawValue(*text))
            return *visibility;
    }
    // The older Boolean decides.
    return readStored<bool>(m_defaults, QStringLiteral("showBattery"), false) ? BatteryMenuBarVisibility::always
                                                                              : BatteryMenuBarVisibility::unpluggedOnly;
}

// An absent key also compares unequal to "Classic", so the first load writes "Classic" too; a
// stored "Classic" is left untouched.
MenuBarStyle AppSettings::loadMenuBarStyle()
{
    const auto text = m_defaults.string(QStringLiteral("menuBarStyle"));
    if (text == QStringLiteral("Signature"))
        return MenuBarStyle::signature;
    // Styles that no longer exist become the classic one, for good.
    if (text != QStringLiteral("Classic"))
        m_defaults.setString(QStringLiteral("menuBarStyle"), QStringLiteral("Classic"));
    return MenuBarStyle::classic;
}

// Example: a stored value 600 seconds after now is restored as a UTC date rounded to the
// millisecond; a value at or before now, or a stored non-number, gives none and removes the key.
std::optional<QDateTime> AppSettings::loadPerformanceAlertsSnoozedUntil()
{
    const QString key = QStringLiteral("performanceAlertsSnoozedUntil");
    if (const auto object = m_defaults.object(key); object && isNumber(*object)) {
        const double until = object->toDouble();
        const double now = static_cast<double>(Clock::shared().now().toMSecsSinceEpoch()) / 1000.0;
        // The bound is tested before scaling by 1000, so llround stays in range; NaN and
        // infinities fail it, and a value equal to now counts as expired.
        if (std::fabs(until) <= kLatestRepresentableSeconds && now < until)
            return QDateTime::fromMSecsSinceEpoch(std::llround(until * 1000.0), Qt::UTC);
    }
    // No snooze to restore: the key goes, also when it was absent.
    m_defaults.remove(key);
    return std::nullopt;
}

// Any stored type is read through boolValue; the contains test is what makes an absent key read as
// true.
bool AppSettings::loadShowIcons() const
{
    const QString key = QStringLiteral("showIcons");
    return m_defaults.contains(key) ? m_defaults.boolValue(key) : true;
}

// Runs after each batteryMenuBarVisibility assignment so the older key matches: always writes
// true, every other case writes false.
void AppSettings::writeShowBattery(BatteryMenuBarVisibility visibility)
{
    m_defaults.setBool(QStringLiteral("showBattery"), visibility == BatteryMenuBarVisibility::always);
}

// Effect of each refreshFrequency assignment; relaxed order suffices because readers use only this
// value and nothing else is published with it.
void AppSettings::copyRefreshFrequency(RefreshFrequency frequency)
{
    m_refreshFrequencyCopy.store(frequency, std::memory_order_relaxed);
}

RefreshFrequency AppSettings::refreshFrequencyFromAnyThread() const
{
    return m_refreshFrequencyCopy.load(std::memory_order_relaxed);
}

IncidentRuleConfiguration AppSettings::incidentRuleConfiguration() const
{
    return IncidentRuleConfiguration(incidentCPUEnabled.get(), incidentMemoryEnabled.get(), incidentThermalEnabled.get());
}

bool AppSettings::performanceAlertsAreSnoozed() const
{
    // The current clock is passed in, so the answer can change between calls without any
    // assignment.
    return PerformanceAlertSnoozePolicy::isSnoozed(performanceAlertsSnoozedUntil.get(), Clock::shared().now());
}

// Examples: 30, -5 and NaN all fail the comparison and become 60; 90 stays 90; 1e15 is capped at
// 1e12 seconds, which as 1e15 milliseconds still fits llround's 64-bit result.
void AppSettings::snoozePerformanceAlerts(double seconds)
{
    // std::max would keep a not-a-number; compare so that it gives the minimum.
    const double duration = std::min(seconds >= 60.0 ? seconds : 60.0, kLongestSnoozeSeconds);
    // The assignment writes the end as seconds since the epoch through writeStored.
    performanceAlertsSnoozedUntil = Clock::shared().now().addMSecs(std::llround(duration * 1000.0));
}

void AppSettings::resumePerformanceAlerts()
{
    // An empty value makes writeStored remove the key rather than store a date.
    performanceAlertsSnoozedUntil = std::nullopt;
}

// Effect of each launchAtLogin assignment: compares the wish with the login item, changes the item
// only when they differ, and records or clears the problem to match.
void AppSettings::updateLaunchAtLogin()
{
    const bool wanted = launchAtLogin.get();
    if (wanted == m_loginItem.isEnabled()) {
        // The system is as wished. Setting the preference back after a
        // failure finds it so as well, and leaves that failure standing.
        if (!m_restoringLaunchAtLogin)
            setLaunchAtLoginProblem(std::nullopt);
        return;
    }
    const LoginItem::Outcome outcome = wanted ? m_loginItem.registerItem() : m_loginItem.unregisterItem();
    if (outcome.succeeded) {
        setLaunchAtLoginProblem(std::nullopt);
        return;
    }
    Console::printLine(QStringLiteral("Failed to update launch at login status: ")
                       + Console::escaped(outcome.errorDescription));
    // Set before the restore is queued, so the problem is already visible when the preference is
    // later set back.
    setLaunchAtLoginProblem(LaunchAtLoginProblem { wanted, outcome.errorDescription });
    // Show the system's state again, on the main thread and only while this
    // store exists. The assignment stores it, and the comparison above then
    // finds nothing to do.
    QObject* mainThreadContext = QCoreApplication::instance();
    // Without an application object the call is queued on this store instead, and runs on its
    // thread once that thread's event loop handles it.
    if (!mainThreadContext)
        mainThreadContext = this;
    // Queued rather than direct, so the preference is not reassigned from inside the effect of the
    // assignment still in progress.
    QMetaObject::invokeMethod(
        mainThreadContext,
        [self = QPointer<AppSettings>(this)] {
            // The store may be destroyed before the queued call runs; the QPointer then reads
            // null.
            if (!self)
                return;
            // Holds the flag only while the assignment below runs and restores its previous value
            // on leaving the block.
            const QScopedValueRollback restoring(self->m_restoringLaunchAtLogin, true);
            // This assignment writes the system's state to the defaults and runs
            // updateLaunchAtLogin again, which returns early without clearing the problem.
            self->launchAtLogin = self->m_loginItem.isEnabled();
        },
        Qt::QueuedConnection);
}

// Only clearing an already absent problem is skipped; setting one always emits, and clearing one
// emits once.
void AppSettings::setLaunchAtLoginProblem(std::optional<LaunchAtLoginProblem> problem)
{
    // Every failure is told, the same one again too: it answers a new try.
    if (!problem && !m_launchAtLoginProblem)
        return;
    m_launchAtLoginProblem = std::move(problem);
    emit launchAtLoginProblemChanged();
}
