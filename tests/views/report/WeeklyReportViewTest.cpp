/*
 * Drives WeeklyReportView end to end. A fixture seeds a temporary history database with a week of
 * samples and generates a report through WeeklyReportEngine while a fake clock stands at kNow. The
 * tests then find widgets by object name and check layout order, the stat cards, one-line stat
 * labels at two widths, the accessible names of insight symbols, the text a screen reader hears on
 * arrival with and without data, and the accessible role of the loading dots. Some tests also
 * render pictures of the view.
 */
#include "alerts/WeeklyReportEngine.h"
#include "history/DatabaseManager.h"
#include "support/AccessibleEventLog.h"
#include "support/FakeClock.h"
#include "support/IncidentHistorySeed.h"
#include "support/ViewPictures.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/ViewTheme.h"
#include "views/kit/LoaderDots.h"
#include "views/report/WeeklyReportPresenter.h"
#include "views/report/WeeklyReportView.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixed epoch seconds, used both by the fake clock and as the last sample time, so the seeded week
// ends at the report's present.
constexpr std::int64_t kNow = 1'760'000'000;

class WeeklyReportWindow : public ::testing::Test {
protected:
    // With withWeek it seeds one sample every 600 s from six days before kNow up to kNow
    // inclusive, which is 865 samples. CPU runs from 20 to 89 through t % 70, and memory pressure
    // is fixed at 35. Disk free of 245.7e9 bytes shows as "246 GB", and the battery figures add
    // the fifth card.
    WeeklyReport generate(bool withWeek)
    {
        if (withWeek) {
            // The seed writes to the same file that m_store opened, so the engine reads these
            // samples.
            testsupport::IncidentHistorySeed seed(m_dir.filePath(QStringLiteral("history.sqlite")));
            seed.begin();
            for (std::int64_t t = kNow - 6 * 86'400; t <= kNow; t += 600)
                seed.sample({ .timestamp = t, .cpu = 20.0 + static_cast<double>(t % 70), .memoryPressure = 35 });
            seed.commit();
        }
        WeeklyReportEngine::MonitorState monitor;
        monitor.diskFree = 245.7e9;
        monitor.batteryHealth = 87;
        monitor.batteryCycleCount = 312;
        return WeeklyReportEngine::generate(monitor, m_store);
    }

    testsupport::FakeClock m_clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    QTemporaryDir m_dir;
    // Members are built in declaration order, so m_dir exists before m_store's constructor asks it
    // for a file path.
    DatabaseManager m_store { m_dir.filePath(QStringLiteral("history.sqlite")) };
};

TEST_F(WeeklyReportWindow, ASeededWeekShowsCardsInsightsAndFooter)
{
    const WeeklyReport report = generate(true);
    ASSERT_TRUE(report.hasSufficientData());
    WeeklyReportView view(report);
    view.resize(720, 720);
    view.show();
    EXPECT_EQ(view.findChild<QLabel*>("report.title")->text(), "WEEKLY COMPUTER HEALTH REPORT");
    EXPECT_EQ(view.findChild<QLabel*>("report.headline")->text(), report.headline);
    EXPECT_EQ(view.findChild<QWidget*>("report.notEnoughData"), nullptr);
    const auto cards = view.findChildren<QWidget*>("report.statCard");
    // There are five cards because the monitor state carries battery health.
    ASSERT_EQ(cards.size(), 5);
    EXPECT_EQ(cards[3]->findChild<QLabel*>("report.statValue")->text(), "87%");
    EXPECT_EQ(cards[3]->findChild<QLabel*>("report.statSub")->text(), "312 cycles");
    EXPECT_EQ(cards[2]->findChild<QLabel*>("report.statValue")->text(), "246 GB");
    EXPECT_EQ(view.findChildren<QWidget*>("report.insight").size(), report.insights.size());
    EXPECT_TRUE(view.findChild<QLabel*>("report.footer")->text().startsWith("Generated "));
    // Top to bottom: header, cards, insights, footer.
    const auto y = [&view](const char* name) {
        QWidget* w = view.findChild<QWidget*>(name);
        return w->mapTo(view.widget(), QPoint(0, 0)).y();
    };
    EXPECT_LT(y("report.header"), y("report.statCards"));
    EXPECT_LT(y("report.statCards"), y("report.insights"));
    EXPECT_LT(y("report.insights"), y("report.footer"));
    // The picture is rendered at 720×900, taller than the window, so the whole page fits.
    testsupport::renderPicture(&view, QStringLiteral("weekly-report"), QSize(720, 900));
}

TEST_F(WeeklyReportWindow, AnEmptyWeekShowsTheHeaderAndThePlaceholderOnly)
{
    // With no samples seeded, the report lacks sufficient data.
    const WeeklyReport report = generate(false);
    ASSERT_FALSE(report.hasSufficientData());
    WeeklyReportView view(report);
    view.resize(720, 720);
    view.show();
    EXPECT_NE(view.findChild<QWidget*>("report.notEnoughData"), nullptr);
    // The header with its score ring stays, while the cards and footer are left out.
    EXPECT_NE(view.findChild<QWidget*>("report.scoreRing"), nullptr);
    EXPECT_TRUE(view.findChildren<QWidget*>("report.statCard").isEmpty());
    EXPECT_EQ(view.findChild<QWidget*>("report.footer"), nullptr);
    // 640 is also the smaller width the next test measures at.
    EXPECT_EQ(view.minimumSize(), QSize(640, 600));
    testsupport::renderPicture(&view, QStringLiteral("weekly-report-not-enough-data"), QSize(720, 720));
}

TEST_F(WeeklyReportWindow, StatLabelsAreWholeOnOneLineAtTheSameSize)
{
    const WeeklyReport report = generate(true);
    // The window's own width, and its smallest.
    for (const int width : { 720, 640 }) {
        SCOPED_TRACE(width);
        WeeklyReportView view(report);
        view.resize(width, 720);
        view.show();
        // Lets the pending layout run before the labels are measured.
        QCoreApplication::processEvents();
        const auto labels = view.findChildren<QLabel*>("report.statLabel");
        ASSERT_EQ(labels.size(), 5);
        EXPECT_EQ(labels[1]->text(), "Avg Estimated Pressure");
        for (QLabel* label : labels) {
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_EQ(label->font(), labels[0]->font()); // none drawn smaller than its neighbours
            EXPECT_EQ(label->font().pointSizeF(), ViewTheme::font(11, QFont::Medium).pointSizeF());
            EXPECT_FALSE(label->wordWrap());
            const QFontMetrics metrics(label->font());
            // The label's contents must be at least as wide as its text in its own font, so no
            // part of the name is cut off.
            EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(label->text()));
            // Inside its card.
            const QRect inCard(label->mapTo(label->parentWidget(), QPoint(0, 0)), label->size());
            // The label's rectangle in its parent's coordinates must lie inside the card, so it
            // does not overflow at the narrow width.
            EXPECT_TRUE(label->parentWidget()->rect().contains(inCard));
        }
    }
}

TEST_F(WeeklyReportWindow, InsightSymbolsAreReadAsTheirSeverity)
{
    WeeklyReport report = generate(true);
    using Severity = WeeklyReport::ReportInsight::Severity;
    // The insights are given out of severity order. The expected reading order below follows the
    // presenter's severity sort.
    report.insights = { { Severity::good, QStringLiteral("Steady"), {} },
                        { Severity::critical, QStringLiteral("Hot"), {} },
                        { Severity::notice, QStringLiteral("Busy mornings"), {} },
                        { Severity::warning, QStringLiteral("Swap"), {} } };
    WeeklyReportView view(report);
    view.resize(720, 720);
    view.show();
    QStringList read;
    for (QWidget* row : view.findChildren<QWidget*>("report.insight")) {
        SymbolView* symbol = row->findChild<SymbolView*>();
        ASSERT_TRUE(symbol);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(symbol);
        // An invisible state would hide the symbol from assistive readers, taking its severity
        // name with it.
        EXPECT_FALSE(iface->state().invisible) << "left out of what readers present";
        read.append(iface->text(QAccessible::Name) + QStringLiteral(": ")
                    + row->findChild<QLabel*>("report.insightTitle")->text());
    }
    EXPECT_EQ(read, (QStringList { "Critical: Hot", "Warning: Swap", "Notice: Busy mornings", "Good: Steady" }));
}

// The page is the window's one keyboard stop: arriving on it, a reader hears
// the header and, where the placeholder stands in for the figures, the
// placeholder's title and detail after it, in the order the page shows them.
TEST_F(WeeklyReportWindow, ThePageSaysThePlaceholderWithTheHeaderWhereItShowsIt)
{
    const WeeklyReport empty = generate(false);
    ASSERT_FALSE(empty.hasSufficientData());
    // A disk-full obstacle with a raw error message. The placeholder speaks a plain sentence
    // instead of that message.
    const HistoryKeeping diskFull { HistoryKeeping::Obstacle::diskFull, QStringLiteral("database or disk is full") };
    // The spoken header joins the score, the headline and the period line into one sentence ending
    // in a full stop.
    const QString header = QStringLiteral("Health score ") + QString::number(empty.healthScore)
        + QStringLiteral(" of 100. ") + empty.headline + QLatin1Char(' ') + WeeklyReportPresenter::periodLine(empty)
        + QLatin1Char('.');
    const struct {
        HistoryKeeping keeping;
        QString placeholder;
    } cases[] = {
        { {},
          QStringLiteral("Not enough history yet. Corvanta needs a bit more time collecting metrics before it can "
                         "summarize your week. Check back after leaving it running for a while.") },
        { diskFull,
          QStringLiteral("History is not being kept. The disk is full. Samples are kept again as soon as there "
                         "is room.") },
    };
    testsupport::AccessibleEventLog reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placeholder.toStdString());
        WeeklyReportView view(empty, c.keeping);
        view.resize(720, 720);
        view.show();
        EXPECT_EQ(testsupport::heardOnArrival(&view),
                  QStringLiteral("Weekly Health Report ") + header + QLatin1Char(' ') + c.placeholder);
        // The very texts shown.
        EXPECT_TRUE(c.placeholder.startsWith(view.findChild<QLabel*>("report.notEnoughDataTitle")->text()));
        EXPECT_TRUE(c.placeholder.endsWith(view.findChild<QLabel*>("report.notEnoughDataDetail")->text()));
    }

    // With its figures, the page reads its header alone, as before.
    const WeeklyReport week = generate(true);
    WeeklyReportView view(week, diskFull);
    view.resize(720, 720);
    view.show();
    const QString heard = testsupport::heardOnArrival(&view);
    // With data, only the summary is spoken and the disk-full obstacle adds nothing.
    EXPECT_EQ(heard, QStringLiteral("Weekly Health Report ") + WeeklyReportPresenter::spokenSummary(week));
    EXPECT_TRUE(heard.endsWith(WeeklyReportPresenter::periodLine(week))) << heard.toStdString();
}

// While the report is made, the window shows the loading dots alone, and
// readers find them as a load under way.
TEST_F(WeeklyReportWindow, TheLoadingLookIsReadAsALoadUnderWay)
{
    // The loading view takes no report and shows only the dots.
    WeeklyReportLoadingView loading;
    loading.show();
    auto* dots = loading.findChild<LoaderDots*>();
    ASSERT_TRUE(dots);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(dots);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->state().invisible);
    EXPECT_EQ(read->role(), QAccessible::Animation);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Loading"));
}

} // namespace
