// History with a recorded session on view: its banner is a notice that
// readers hear named by what it says, never as a bare "notification".
#include "AccessibleTree.h"
#include "views/center/CenterTestSupport.h"
#include "views/history/HistoryView.h"
#include "views/history/HistoryViewModel.h"
#include "views/history/SessionBanner.h"

#include <gtest/gtest.h>

namespace sessionbannerreadingtest {

class SessionBannerReadingTest : public centertest::CenterFixture {};

TEST_F(SessionBannerReadingTest, TheSessionOnViewIsANoticeNamedByItsTitle)
{
    ASSERT_TRUE(store().startSession(QStringLiteral("Night run")));
    store().stopSession();
    HistoryView view(HistoryView::Services { store(), &m_pool, nullptr });
    view.resize(900, 800);
    view.show();
    view.model().waitForLoad();
    ASSERT_EQ(view.model().sessions().size(), 1u);
    view.model().selectSession(view.model().sessions().front());
    view.model().waitForLoad();

    // A session without samples: its banner over the empty text.
    const auto banners = view.findChildren<SessionBanner*>();
    const auto shown = std::count_if(banners.begin(), banners.end(), [&](SessionBanner* b) { return b->isVisibleTo(&view); });
    EXPECT_EQ(shown, 1);
    const AccessibleNode tree = AccessibleTree::walk(&view);
    const AccessibleNode* notice = tree.find(QAccessible::Notification, QStringLiteral("Viewing: Night run"));
    ASSERT_NE(notice, nullptr) << tree.dump().toStdString();
    AccessibleTree::expectReadable(&view, "a session on view");
}

} // namespace sessionbannerreadingtest
