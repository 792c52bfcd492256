#pragma once

#include "views/center/CenterOverviewModel.h"
#include "views/center/CorvantaCenterView.h"
#include "views/center/CorvantaCenterOverviewView.h"
#include "views/center/sessions/CorvantaSessionsView.h"
#include "views/history/HistoryView.h"
#include "views/incidents/IncidentTimelineView.h"
#include "views/incidents/IncidentTimelineViewModel.h"

#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace centertest {

// Delivers what is posted, and the deletions it leaves.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Waits until the shown section has what it loads and shows it: the
// overview's summary, the timeline's incidents, the history's rows, the
// sessions with the chosen one's samples. A section that loads nothing
// returns at once.
inline void waitForSection(QWidget* detail)
{
    ASSERT_NE(detail, nullptr);
    std::function<bool()> loaded;
    if (auto* overview = qobject_cast<CorvantaCenterOverviewView*>(detail)) {
        const CenterOverviewModel& model = overview->model();
        loaded = [&model] { return model.incidents() && !model.isLoading(); };
    } else if (auto* timeline = qobject_cast<IncidentTimelineView*>(detail)) {
        const IncidentTimelineViewModel& model = timeline->viewModel();
        loaded = [&model] { return model.hasLoadedIncidents() && !model.isLoading(); };
    } else if (auto* history = qobject_cast<HistoryView*>(detail)) {
        const HistoryViewModel& model = history->model();
        loaded = [&model] { return model.hasLoaded() && !model.isLoading(); };
    } else if (auto* sessions = qobject_cast<CorvantaSessionsView*>(detail)) {
        const SessionsViewModel& model = sessions->model();
        loaded = [&model] { return model.hasLoaded() && !model.isReloading() && model.samplesLoaded(); };
    }
    if (loaded) {
        ASSERT_TRUE(QTest::qWaitFor(loaded, 30'000)) << "the section's loads did not finish";
    }
    if (auto* timeline = qobject_cast<IncidentTimelineView*>(detail))
        timeline->render();
    settle();
}

// Waits until the section a press or click in the sidebar chose is built
// (once the press is done, and with a reader a moment later).
inline void waitForChosenSection(CorvantaCenterView* root)
{
    ASSERT_TRUE(QTest::qWaitFor([root] { return !root->isBuildPending(); }, 30'000))
        << "the section chosen was not built";
    settle();
}

} // namespace centertest
