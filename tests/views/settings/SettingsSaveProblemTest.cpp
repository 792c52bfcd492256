#include "SettingsViewFixture.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace settingsview;

namespace {

QLabel* saveProblemLine(SettingsView* view)
{
    return view->findChild<QLabel*>(QStringLiteral("settings.saveProblem"));
}

} // namespace

TEST(SettingsSaveProblemTest, AChangeThatCannotBeSavedIsToldUntilASaveSucceeds)
{
    SettingsViewFixture fixture(R"({"centerShowTopProcesses": true})");
    SettingsView* view = fixture.makeView();
    QLabel* line = saveProblemLine(view);
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisible());

    const QByteArray path = QFile::encodeName(fixture.defaults->filePath());
    const QByteArray before = fixture.fileBytes();
    ASSERT_EQ(::chmod(path.constData(), 0400), 0);
    auto* toggle = control<QCheckBox>(view->currentPage(), "centerShowTopProcesses");
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // It takes effect at once, and the window says it was not kept, and why.
    EXPECT_FALSE(fixture.settings->centerShowTopProcesses);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    EXPECT_TRUE(line->text().contains(fixture.defaults->filePath())) << line->text().toStdString();
    EXPECT_TRUE(line->text().endsWith(QStringLiteral(": it is read-only"))) << line->text().toStdString();
    EXPECT_EQ(fixture.fileBytes(), before);
    // A window opened later says it as well.
    SettingsView* later = fixture.makeView();
    EXPECT_TRUE(saveProblemLine(later)->isVisible());

    ASSERT_EQ(::chmod(path.constData(), 0600), 0);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(saveProblemLine(later)->isVisible());
    EXPECT_TRUE(fixture.settings->centerShowTopProcesses);
    EXPECT_EQ(UserDefaults(fixture.defaults->filePath()).object(QStringLiteral("centerShowTopProcesses")), QVariant(true));
}
