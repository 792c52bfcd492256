/*
 * Builds the Center window manager over a history database seeded in the busy machine's temporary
 * folder, on that machine's settings, defaults and monitor. The constructor opens the store on the
 * file, writes a month of samples and 500 incidents through a separate seed in one transaction,
 * and only then creates the manager. Benchmarks call settle() after each show or section change,
 * so that the chosen section finishes building, background loads in the pool finish and their
 * results reach the main thread before the next timed step. Members are destroyed in reverse
 * order, so the manager goes before the coordinator, pool and store it was given, and all of them
 * go before the base machine's settings.
 */
#pragma once

// The Center window over a seeded history: 30 days of rows every 10 s and
// 500 incidents, in a database of the fixture's own folder.
#include "../tests/support/IncidentHistorySeed.h"

#include "app/CorvantaCenterWindowManager.h"
#include "app/StandaloneWindowActivationCoordinator.h"
#include "history/DatabaseManager.h"
#include "services/AIQuotaStore.h"
#include "views/center/CorvantaCenterView.h"
#include "views/incidents/IncidentTimelineView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

#include "BusyMachine.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace benchcenter {

struct SeededCenter : benchmachine::Machine {
    SeededCenter()
    {
        const QString path = folder.filePath(QStringLiteral("history.sqlite"));
        store = std::make_unique<DatabaseManager>(path);
        testsupport::IncidentHistorySeed seed(path);
        seed.begin();
        const std::int64_t now = QDateTime::currentSecsSinceEpoch();
        static const char* const kinds[] = { "cpu", "memory", "thermal", "combined" };
        static const char* const processes[] = { "cc1plus", "firefox", "java", "python3", "Xorg" };
        // One row every 10 s over the inclusive range, 30 × 86,400 / 10 + 1 = 259,201 samples; the
        // top RAM process is one place ahead of the top CPU process, so the two differ on every
        // row.
        for (std::int64_t t = now - 30 * 86'400; t <= now; t += 10)
            seed.sample({ .timestamp = t, .cpu = static_cast<double>(t % 100),
                          .memoryPressure = static_cast<double>(t % 80), .upload = 1000,
                          .download = static_cast<double>(t % 5000) * 100, .thermalState = QStringLiteral("Nominal"),
                          .battery = static_cast<int>(100 - t % 60), .charging = false,
                          .topCPUProcess = QString::fromLatin1(processes[t % 5]), .topCPUUsage = 50,
                          .topRAMProcess = QString::fromLatin1(processes[(t + 1) % 5]),
                          .topRAMBytes = 2'000'000'000 });
        for (int i = 0; i < 500; ++i) {
            // The incidents are spaced 5,000 s apart from 29 days back. The last one, i = 499,
            // starts at now − 2,505,600 + 2,495,000 = now − 10,600, so every incident lies inside
            // the seeded rows.
            const std::int64_t start = now - 29 * 86'400 + i * 5000;
            // Two in three incidents have a recovery start. Those with i a multiple of 17 (0, 17,
            // …, 493, which is 30 in all) are dismissed. Severity alternates between 1 and 2.
            seed.incident({ .startedAt = start, .endedAt = start + 300,
                            .recoveryStartedAt = i % 3 ? std::optional(start + 210) : std::nullopt,
                            .kind = kinds[i % 4], .severity = 1 + i % 2,
                            .dismissedAt = i % 17 == 0 ? std::optional(now) : std::nullopt,
                            .topCPUProcess = QString::fromLatin1(processes[i % 5]), .topCPUUsage = 80 });
        }
        seed.commit();

        manager = std::make_unique<CorvantaCenterWindowManager>(
            StandaloneWindowManager::Services { coordinator, settings, defaults },
            CorvantaCenterServices { *store, settings, defaults, AIQuotaStore::shared(), &pool, {} });
    }

    // Lets the section chosen be built and every load of the open sections
    // come back.
    void settle()
    {
        // The root may defer building its section. Each 5 ms timer tick checks the flag and quits
        // once building is done; exec() sleeps between ticks rather than spinning.
        if (CorvantaCenterView* root = manager->rootView(); root && root->isBuildPending()) {
            // Sleeping between events, as the program does.
            QEventLoop building;
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, &building, [&] {
                if (!root->isBuildPending())
                    building.quit();
            });
            look.start(5);
            building.exec();
        }
        // Blocks until the pool's background loads finish; the processEvents that follows delivers
        // the results they queued to the main thread.
        pool.waitForDone();
        QCoreApplication::processEvents();
        if (CorvantaCenterView* root = manager->rootView())
            if (auto* timeline = qobject_cast<IncidentTimelineView*>(root->detailView())) {
                QElapsedTimer timer;
                timer.start();
                // The timeline may still be loading after that; events are pumped in 5 ms slices
                // for up to 10 s.
                while (timeline->viewModel().isLoading() && timer.elapsed() < 10'000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        // A second round catches work started by the results just delivered. Objects scheduled
        // with deleteLater are then destroyed, so they do not pile up across iterations.
        pool.waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<DatabaseManager> store;
    QThreadPool pool;
    StandaloneWindowActivationCoordinator coordinator;
    std::unique_ptr<CorvantaCenterWindowManager> manager;
};

} // namespace benchcenter
