// The settings window: opening it on each tab until its first paint, and
// switching from one tab to another (the first visit builds the page, a
// later one only shows it).
// Targets: open to first paint under 40 ms; a tab switch under 15 ms.
#include "platform/LoginItem.h"
#include "platform/UserDefaults.h"
#include "services/AIQuotaStore.h"
#include "settings/AppSettings.h"
#include "views/settings/SettingsTab.h"
#include "views/settings/SettingsView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

class NoLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return false; }
    Outcome registerItem() override { return Outcome::success(); }
    Outcome unregisterItem() override { return Outcome::success(); }
};

// Settings on a temporary file; an allowance store with no service address
// (its refresh sends nothing).
struct Environment {
    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    NoLoginItem loginItem;
    AppSettings settings { defaults, loginItem };
    QNetworkAccessManager network;
    AIQuotaStore quotaStore { network, QString() };

    Environment() { settings.showNetwork = true; }
    SettingsView::Services services() { return { settings, defaults, quotaStore }; }
};

Environment& environment()
{
    static Environment env;
    return env;
}

QString tabId(std::int64_t index)
{
    return SettingsTabs::all()[static_cast<std::size_t>(index)].id;
}

// The first paint of the whole window, as the window system asks for it.
void paint(QWidget& view, QImage& target)
{
    view.render(&target);
}

void OpenToFirstPaint(benchmark::State& state)
{
    Environment& env = environment();
    env.defaults.setString(SettingsView::selectedTabKey, tabId(state.range(0)));
    QImage target(SettingsView::standaloneSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto view = std::make_unique<SettingsView>(env.services(), false);
        view->show();
        paint(*view, target);
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(tabId(state.range(0)).toStdString());
}
BENCHMARK(OpenToFirstPaint)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// From General to the tab, the page built on this first visit.
void SwitchTabFirstVisit(benchmark::State& state)
{
    Environment& env = environment();
    const QString id = tabId(state.range(0));
    QImage target(SettingsView::standaloneSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        env.defaults.setString(SettingsView::selectedTabKey, QStringLiteral("general"));
        auto view = std::make_unique<SettingsView>(env.services(), false);
        view->show();
        paint(*view, target);
        auto* item = view->findChild<QAbstractButton*>(QStringLiteral("settings.tab.") + id);
        state.ResumeTiming();
        item->click();
        paint(*view, target);
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(id.toStdString());
}
BENCHMARK(SwitchTabFirstVisit)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// Back and forth between two pages already built.
void SwitchTabAgain(benchmark::State& state)
{
    Environment& env = environment();
    const QString id = tabId(state.range(0));
    env.defaults.setString(SettingsView::selectedTabKey, QStringLiteral("general"));
    SettingsView view(env.services(), false);
    view.show();
    QImage target(SettingsView::standaloneSize, QImage::Format_ARGB32_Premultiplied);
    auto* general = view.findChild<QAbstractButton*>(QStringLiteral("settings.tab.general"));
    auto* item = view.findChild<QAbstractButton*>(QStringLiteral("settings.tab.") + id);
    item->click();
    general->click();
    for (auto _ : state) {
        item->click();
        paint(view, target);
        general->click();
        paint(view, target);
    }
    state.SetLabel(id.toStdString() + " and back (two switches)");
}
BENCHMARK(SwitchTabAgain)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
