#include "support/Fixtures.h"
#include "views/kit/ProcessIconView.h"
#include "views/kit/ProcessRow.h"

#include <QImage>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Programs and icons without a machine behind them.
class FakeApplications final : public RunningApplicationSource {
public:
    std::optional<QString> programOf(std::int64_t pid) const override
    {
        if (pid == 100 || pid == 101)
            return QStringLiteral("editor");
        if (pid == 200)
            return QStringLiteral("daemon");
        return std::nullopt;
    }
    std::optional<QString> iconOf(const QString& program) const override
    {
        ++lookups;
        if (program == QLatin1String("editor"))
            return icon;
        return std::nullopt;
    }
    QString icon;
    mutable std::atomic<int> lookups = 0;
};

} // namespace

TEST(ProcessRowTest, StripesAndHover)
{
    const std::tuple<int, bool, double> cases[] = {
        { 1, false, 0 }, { 2, false, 0.03 }, { 3, false, 0 }, { 4, false, 0.03 }, { 5, false, 0 },
        { 1, true, 0.07 }, { 2, true, 0.07 },
    };
    for (const auto& [rank, hovering, opacity] : cases)
        EXPECT_DOUBLE_EQ(ProcessRow::backgroundOpacity(rank, hovering), opacity) << rank << hovering;
    EXPECT_EQ(ProcessRow::accessibilityLabel(2, "Safari", "12.5%"), QStringLiteral("2. Safari, 12.5%"));
}

TEST(ProcessRowTest, ClickCallsOnceAndNameStaysText)
{
    auto apps = std::make_shared<FakeApplications>();
    ProcessIcons icons(apps);
    ProcessRow row(1, 999, QStringLiteral("<img src=x>"), QStringLiteral("3.0%"), nullptr, &icons);
    row.setAttribute(Qt::WA_DontShowOnScreen);
    row.resize(200, row.sizeHint().height());
    row.show();
    QSignalSpy clicked(&row, &QAbstractButton::clicked);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(100, row.height() / 2));
    EXPECT_EQ(clicked.count(), 1);
    // The tip names the whole process first, escaped.
    EXPECT_EQ(row.toolTip(), QStringLiteral("<qt><p style=\"white-space:pre\">\u200E\u2068&lt;img src=x&gt;\u2069<br>AI insight: tap to explain this "
                             "process</p></qt>"));
    // A name in a right-to-left script leaves the tip left to right, the
    // hint below it included.
    QTextDocument tip;
    tip.setHtml(ProcessRow::toolTipText(QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD abc")));
    EXPECT_EQ(tip.firstBlock().textDirection(), Qt::LeftToRight);
    EXPECT_TRUE(tip.toPlainText().endsWith(QStringLiteral("AI insight: tap to explain this process")));
    EXPECT_EQ(row.accessibleName(), QStringLiteral("1. <img src=x>, 3.0%"));
    EXPECT_TRUE(row.showsGear());
}

TEST(ProcessIconsTest, LooksEachProgramUpOnceAndFallsBackToTheGear)
{
    testsupport::FixtureRoot root;
    const QString iconFile = root.filePath(QStringLiteral("editor.png"));
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(iconFile));

    auto apps = std::make_shared<FakeApplications>();
    apps->icon = iconFile;
    ProcessIcons icons(apps);

    ProcessIconView view(100, nullptr, &icons);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(16, 16);
    view.show();
    EXPECT_TRUE(view.showsGear()); // until the lookup ends
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.showsGear(); }, 5000));

    // Another process of the same program: answered from memory, at once.
    ProcessIconView second(101, nullptr, &icons);
    second.setAttribute(Qt::WA_DontShowOnScreen);
    second.show();
    EXPECT_FALSE(second.showsGear());
    EXPECT_EQ(apps->lookups.load(), 1);

    // A daemon without an application and a process that is gone keep the gear.
    second.setPid(200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return icons.cachedPrograms() == 2; }, 5000));
    EXPECT_TRUE(second.showsGear());
    second.setPid(0);
    EXPECT_TRUE(second.showsGear());

    // An answer that arrives after its view is gone touches nothing.
    auto* gone = new ProcessIconView(200, nullptr, &icons);
    gone->setAttribute(Qt::WA_DontShowOnScreen);
    gone->show();
    delete gone;
    // Its lookup ends on the shared pool; its reply is then handed back.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

TEST(ProcessRowTest, NewValuesInPlaceDrawLikeANewRow)
{
    auto apps = std::make_shared<FakeApplications>();
    ProcessIcons icons(apps);
    const auto drawn = [](ProcessRow& row, int width) {
        row.resize(width, row.sizeHint().height());
        return row.grab().toImage();
    };
    const QString longName = QStringLiteral("kworker/u16:3-events_unbound-long");
    ProcessRow live(1, 999, longName, QStringLiteral("3.0%"), nullptr, &icons);
    drawn(live, 170);
    // Another usage (one wider than the figures' room gives the name
    // another room), another process, another width.
    struct Step {
        int rank;
        qint64 pid;
        QString name, usage;
        int width;
    };
    const Step steps[] = {
        { 1, 999, longName, QStringLiteral("100.0%"), 170 },
        { 1, 999, longName, QStringLiteral("1,023.9 MB"), 170 },
        { 2, 998, QStringLiteral("compositor"), QStringLiteral("12.5%"), 170 },
        { 2, 999, longName, QStringLiteral("12.5%"), 230 },
    };
    for (const Step& step : steps) {
        live.setProcess(step.rank, step.pid, step.name, step.usage);
        ProcessRow fresh(step.rank, step.pid, step.name, step.usage, nullptr, &icons);
        EXPECT_EQ(drawn(live, step.width), drawn(fresh, step.width)) << step.name.toStdString() << " " << step.width;
    }
}
